// SPDX-License-Identifier: MIT
#pragma once
// Small pictures and sounds made in a test, byte by byte, with the header
// fields a test may want to bend.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "util/ogg_header.h"

namespace pw {
namespace media {

inline void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A Windows bitmap with a 40-byte header and uncompressed rows. `pixelBytes`
// is how much pixel data follows the header (by default what the size needs).
inline std::vector<uint8_t> bmp(int32_t width, int32_t height, uint16_t bits, long pixelBytes = -1) {
  const long rowBytes = (static_cast<long>(width) * bits + 31) / 32 * 4;
  const long needed = rowBytes * (height < 0 ? -static_cast<long>(height) : height);
  const size_t data = static_cast<size_t>(pixelBytes >= 0 ? pixelBytes : needed);
  const size_t palette = bits <= 8 ? 4u << bits : 0;
  std::vector<uint8_t> b(54 + palette + data, 0x80);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<uint32_t>(b.size()));
  put32(b, 6, 0);
  put32(b, 10, static_cast<uint32_t>(54 + palette));
  put32(b, 14, 40);
  put32(b, 18, static_cast<uint32_t>(width));
  put32(b, 22, static_cast<uint32_t>(height));
  put16(b, 26, 1);
  put16(b, 28, bits);
  put32(b, 30, 0);  // uncompressed
  put32(b, 34, static_cast<uint32_t>(data));
  put32(b, 46, 0);  // every palette entry
  return b;
}

inline void appendChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body) {
  b.insert(b.end(), id, id + 4);
  const size_t at = b.size();
  b.resize(at + 4);
  put32(b, at, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) b.push_back(0);
}

// The "fmt " chunk's body for plain integer samples.
inline std::vector<uint8_t> wavFormat(uint16_t channels = 1, uint32_t rate = 22050, uint16_t bits = 16) {
  std::vector<uint8_t> f(16, 0);
  put16(f, 0, 1);
  put16(f, 2, channels);
  put32(f, 4, rate);
  put32(f, 8, rate * channels * bits / 8);
  put16(f, 12, static_cast<uint32_t>(channels * bits / 8));
  put16(f, 14, bits);
  return f;
}

// A RIFF WAVE file of the given chunks, in order.
inline std::vector<uint8_t> wav(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) appendChunk(b, c.first.c_str(), c.second);
  put32(b, 4, static_cast<uint32_t>(b.size() - 8));
  return b;
}

inline void append(std::vector<uint8_t>& b, const std::vector<uint8_t>& more) {
  b.insert(b.end(), more.begin(), more.end());
}

// One Ogg page of the given packets, its checksum right. With `leftOpen` the
// last packet goes on to the next page (its size a multiple of 255).
inline std::vector<uint8_t> oggPage(uint8_t flags, uint32_t number, uint64_t position,
                                    const std::vector<std::vector<uint8_t>>& packets, bool leftOpen = false,
                                    uint32_t serial = 1) {
  std::vector<uint8_t> lacing;
  std::vector<uint8_t> body;
  for (const std::vector<uint8_t>& packet : packets) {
    lacing.insert(lacing.end(), packet.size() / 255, 255);
    lacing.push_back(static_cast<uint8_t>(packet.size() % 255));
    append(body, packet);
  }
  if (leftOpen) lacing.pop_back();
  std::vector<uint8_t> b = {'O', 'g', 'g', 'S', 0, flags};
  b.resize(27);
  put32(b, 6, static_cast<uint32_t>(position));
  put32(b, 10, static_cast<uint32_t>(position >> 32));
  put32(b, 14, serial);
  put32(b, 18, number);
  b[26] = static_cast<uint8_t>(lacing.size());
  append(b, lacing);
  append(b, body);
  put32(b, 22, oggPageChecksum(b.data(), b.size()));
  return b;
}

constexpr uint8_t kOggContinued = 1;
constexpr uint8_t kOggFirst = 2;
constexpr uint8_t kOggLast = 4;

// The identification header; `blocks` holds the two block sizes' powers of
// two, the long one in the high half.
inline std::vector<uint8_t> vorbisIdentification(uint8_t channels = 1, uint32_t rate = 8000, uint8_t blocks = 0xB8,
                                                 uint8_t framing = 1) {
  std::vector<uint8_t> b = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  b.resize(30, 0);
  b[11] = channels;
  put32(b, 12, rate);
  b[28] = blocks;
  b[29] = framing;
  return b;
}

// A header packet of the type (3 comments, 5 setup) `size` bytes long.
inline std::vector<uint8_t> vorbisHeader(uint8_t type, size_t size = 16) {
  std::vector<uint8_t> b = {type, 'v', 'o', 'r', 'b', 'i', 's'};
  b.resize(size, 0);
  b.back() = 1;
  return b;
}

// Fields packed from each byte's lowest bit up, as Vorbis packs them.
inline void putBits(std::vector<uint8_t>& b, size_t& bitsUsed, uint32_t value, int count) {
  for (int i = 0; i < count; ++i, ++bitsUsed) {
    if (bitsUsed % 8 == 0) b.push_back(0);
    b.back() |= static_cast<uint8_t>((value >> i & 1) << (bitsUsed % 8));
  }
}

// A setup header of one codebook (an entry for each codeword length, no
// lookup) and the time domain placeholder, then zeros to `size` bytes; what
// follows is not read.
inline std::vector<uint8_t> vorbisSetup(const std::vector<uint8_t>& lengths = {1, 1}, uint32_t dimensions = 1,
                                        uint32_t sync = 0x564342, size_t size = 24) {
  std::vector<uint8_t> b = {5, 'v', 'o', 'r', 'b', 'i', 's'};
  size_t bits = 0;
  putBits(b, bits, 0, 8);  // one codebook
  putBits(b, bits, sync, 24);
  putBits(b, bits, dimensions, 16);
  putBits(b, bits, static_cast<uint32_t>(lengths.size()), 24);
  putBits(b, bits, 0, 2);  // neither ordered nor sparse
  for (uint8_t length : lengths) putBits(b, bits, length - 1u, 5);
  putBits(b, bits, 0, 4);       // no lookup
  putBits(b, bits, 0, 6 + 16);  // one time domain transform, a placeholder
  b.resize(std::max(size, b.size()), 0);
  return b;
}

const std::vector<uint8_t> kVorbisSound = {0x00, 0x5A, 0xA5};  // an audio packet: its type bit clear

// An Ogg Vorbis stream of 800 samples in three pages: the identification
// header, the comment and setup headers, and one packet of sound.
inline std::vector<uint8_t> oggVorbis(const std::vector<uint8_t>& identification = vorbisIdentification(),
                                      const std::vector<uint8_t>& setup = vorbisSetup()) {
  std::vector<uint8_t> b = oggPage(kOggFirst, 0, 0, {identification});
  append(b, oggPage(0, 1, 0, {vorbisHeader(3), setup}));
  append(b, oggPage(kOggLast, 2, 800, {kVorbisSound}));
  return b;
}

}  // namespace media
}  // namespace pw

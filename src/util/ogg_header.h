// SPDX-License-Identifier: MIT
#pragma once
// The check an Ogg Vorbis file passes before it is decoded: one logical
// stream of whole pages, each inside the file with its checksum right, in
// order from its first page to its last; the three Vorbis headers where the
// format puts them, an identification header a decoder can take, codebooks
// it can build (util/vorbis_codebooks.h), and sound after them. Decoders
// skip damaged pages in their own ways; refusing them here keeps the
// one-line reason ours and the decoders on well-formed input.

#include <cstddef>
#include <cstdint>

namespace pw {

// The longest music the game takes, and the highest rate.
constexpr uint64_t kMaxOggSeconds = 10 * 60;
constexpr uint32_t kMaxOggSampleRate = 384000;
// Vorbis streams at the lowest quality take about 1 KB a second; ten
// minutes at the highest, under 40 MB.
constexpr size_t kMaxOggFileBytes = 40u * 1024 * 1024;

struct OggHeaderCheck {
  bool ok = false;
  uint8_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint64_t samples = 0;  // per channel, as the last page's position says
  int32_t pages = 0;
  char reason[120] = {};  // on failure: one line, without the file's name
};

// Checks the Ogg Vorbis file held in `bytes` (the whole file).
OggHeaderCheck checkOggHeader(const uint8_t* bytes, size_t size);

// The checksum an Ogg page carries, of its `size` bytes with the checksum's
// own four bytes (22..25) taken as zero.
uint32_t oggPageChecksum(const uint8_t* page, size_t size);

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "util/wav_header.h"

#include <cstdio>
#include <cstring>

#include "util/little_endian_bytes.h"

namespace pw {

namespace {

constexpr size_t kRiffHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr uint32_t kMinFormatSize = 16;

// Format tags of plain samples: integers, floats, and the extensible form.
constexpr uint16_t kIntegerSamples = 1;
constexpr uint16_t kFloatSamples = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// Formats the reason with both numbers passed as long long, so each %lld gets a matching argument;
// a format using fewer ignores the rest. `ok` stays false and the reason is cut to fit 120 bytes.
WavHeaderCheck refuse(const char* format, long long a = 0, long long b = 0) {
  WavHeaderCheck check;
  std::snprintf(check.reason, sizeof check.reason, format, a, b);
  return check;
}

// Compares exactly four bytes, so the caller must have four readable bytes at `header`.
bool isChunk(const uint8_t* header, const char* id) { return std::memcmp(header, id, 4) == 0; }

// Fills the format fields from a "fmt " chunk; an empty reason means it fits.
void readFormat(const uint8_t* chunk, uint32_t chunkSize, WavHeaderCheck& check) {
  // Sixteen bytes reach the bits-per-sample field at offset 14; a shorter chunk would be read past
  // its end.
  if (chunkSize < kMinFormatSize) {
    check = refuse("a format chunk of %lld bytes", chunkSize);
    return;
  }
  // Field offsets: tag 0, channels 2, rate 4, frame bytes 12, bits 14; bytes 8 to 11 are not read.
  const uint16_t tag = readU16le(chunk);
  check.channels = readU16le(chunk + 2);
  check.samplesPerSecond = readU32le(chunk + 4);
  check.frameBytes = readU16le(chunk + 12);
  check.bitsPerSample = readU16le(chunk + 14);
  const uint16_t bits = check.bitsPerSample;
  if (tag != kIntegerSamples && tag != kFloatSamples && tag != kExtensible) {
    check = refuse("compressed sound (format %lld) is not taken", tag);
  } else if (check.channels < 1 || check.channels > 8) {
    check = refuse("%lld channels", check.channels);
  } else if (check.samplesPerSecond < 1000 || check.samplesPerSecond > 384000) {
    check = refuse("%lld samples a second", check.samplesPerSecond);
  } else if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    check = refuse("%lld bits a sample", bits);
  } else if (check.frameBytes != check.channels * bits / 8) {
    check = refuse("frames of %lld bytes for %lld channels", check.frameBytes, check.channels);
  }
}

}  // namespace

WavHeaderCheck checkWavHeader(const uint8_t* bytes, size_t size) {
  if (size < kRiffHeaderSize || !isChunk(bytes, "RIFF") || !isChunk(bytes + 8, "WAVE"))
    return refuse("not a WAV sound");
  WavHeaderCheck check;
  bool haveFormat = false;
  size_t at = kRiffHeaderSize;
  // `at` never exceeds `size` here, so the subtraction cannot wrap.
  while (size - at >= kChunkHeaderSize) {
    const uint8_t* header = bytes + at;
    const uint32_t chunkSize = readU32le(header + 4);
    const size_t body = at + kChunkHeaderSize;
    // Compared as size - body rather than body + chunkSize, which could overflow; `body` is at
    // most `size` after the loop test.
    if (chunkSize > size - body)
      return refuse("a chunk of %lld bytes with %lld left in the file", chunkSize, static_cast<long long>(size - body));
    if (isChunk(header, "fmt ")) {
      // Decoders differ on which of two formats they take: refuse the doubt.
      if (haveFormat) return refuse("two format chunks");
      readFormat(bytes + body, chunkSize, check);
      if (check.reason[0] != '\0') return check;
      haveFormat = true;
    } else if (isChunk(header, "data")) {
      if (!haveFormat) return refuse("sample data before the format");
      // Decoders drop a partial frame at the end: less than one is nothing.
      if (chunkSize < check.frameBytes) return refuse("no sample data");
      // The limit is 115,200,000 bytes.
      if (chunkSize > kMaxSoundDataBytes) return refuse("%lld bytes of samples is too long", chunkSize);
      check.ok = true;
      check.dataOffset = body;
      check.dataBytes = chunkSize;
      return check;
    }
    // A 5-byte chunk moves `at` to body + 6; the pad byte may lie past the end, which the next
    // line catches.
    at = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    if (at > size) break;
  }
  return refuse(haveFormat ? "no sample data" : "no format chunk");
}

}  // namespace pw

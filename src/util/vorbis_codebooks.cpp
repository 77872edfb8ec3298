// SPDX-License-Identifier: MIT
#include "util/vorbis_codebooks.h"

#include <cstdio>

namespace pw {

namespace {

constexpr size_t kSetupNameSize = 7;  // the packet's type, then "vorbis"
constexpr uint32_t kCodebookSync = 0x564342;
constexpr int kNoLookup = 0;
constexpr int kLatticeLookup = 1;
constexpr int kListLookup = 2;

// Vorbis packs its fields from each byte's lowest bit up.
class BitReader {
 public:
  BitReader(const uint8_t* bytes, size_t size) : bytes_(bytes), bits_(size * 8) {}

  // The next `count` bits (at most 32) as a number; past the end, false.
  bool read(int count, uint32_t& value) {
    if (bits_ - at_ < static_cast<size_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i, ++at_) value |= static_cast<uint32_t>(bytes_[at_ / 8] >> (at_ % 8) & 1) << i;
    return true;
  }
  bool skip(uint64_t count) {
    if (bits_ - at_ < count) return false;
    at_ += static_cast<size_t>(count);
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t bits_;
  size_t at_ = 0;
};

int bitsFor(uint32_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

bool powerAtMost(uint64_t base, uint32_t exponent, uint32_t limit) {
  uint64_t power = 1;
  for (uint32_t i = 0; i < exponent; ++i) {
    power *= base;
    if (power > limit) return false;
  }
  return true;
}

// The lattice's values a dimension: the largest n with n^dimensions <= entries.
uint64_t latticeValues(uint32_t entries, uint32_t dimensions) {
  if (dimensions == 1) return entries;
  uint64_t n = 0;
  while (powerAtMost(n + 1, dimensions, entries)) ++n;
  return n;
}

// How much of the code tree the codewords take: 2^32 is all of it.
class CodeTree {
 public:
  void add(uint64_t count, uint32_t length) {
    taken_ += count << (32 - length);
    words_ += count;
    lastLength_ = length;
  }
  // Decoders build their tables from a whole tree; one word of one bit
  // is the only other tree they take.
  const char* fault() const {
    if (words_ == 1 && lastLength_ == 1) return nullptr;
    if (taken_ > kWholeTree) return "a codebook of more codewords than its lengths allow";
    if (taken_ < kWholeTree) return "a codebook whose codewords leave gaps";
    return nullptr;
  }

 private:
  static constexpr uint64_t kWholeTree = 1ull << 32;
  uint64_t taken_ = 0;
  uint64_t words_ = 0;
  uint32_t lastLength_ = 0;
};

// The codeword lengths, listed, or run by run in order (no longer than 32
// bits); they must make a whole code tree.
bool readLengths(BitReader& bits, uint32_t entries, const char*& fault) {
  uint32_t ordered = 0;
  uint32_t sparse = 0;
  uint32_t length = 0;
  CodeTree tree;
  if (!bits.read(1, ordered)) return false;
  if (ordered != 0) {
    if (!bits.read(5, length)) return false;
    for (uint32_t entry = 0, run = 0; entry < entries; entry += run, ++length) {
      if (!bits.read(bitsFor(entries - entry), run)) return false;
      if (run > entries - entry) fault = "a codebook of more codewords than entries";
      if (length >= 32) fault = "a codebook of codewords over 32 bits";
      if (fault != nullptr) return true;
      if (run > 0) tree.add(run, length + 1);
    }
  } else {
    if (!bits.read(1, sparse)) return false;
    for (uint32_t entry = 0; entry < entries; ++entry) {
      uint32_t used = 1;
      if (sparse != 0 && !bits.read(1, used)) return false;
      if (used != 0 && !bits.read(5, length)) return false;
      if (used != 0) tree.add(1, length + 1);
    }
  }
  fault = tree.fault();
  return true;
}

// One codebook; an empty `fault` with true means it fits.
bool readCodebook(BitReader& bits, const char*& fault) {
  uint32_t sync = 0;
  uint32_t dimensions = 0;
  uint32_t entries = 0;
  uint32_t lookup = 0;
  if (!bits.read(24, sync) || !bits.read(16, dimensions) || !bits.read(24, entries)) return false;
  if (sync != kCodebookSync) fault = "a codebook without its sync pattern";
  if (dimensions == 0) fault = "a codebook of no dimensions";
  if (fault != nullptr) return true;
  if (!readLengths(bits, entries, fault)) return false;
  if (fault != nullptr) return true;
  if (!bits.read(4, lookup)) return false;
  if (lookup == kNoLookup) return true;
  if (lookup != kLatticeLookup && lookup != kListLookup) {
    fault = "a codebook of an unknown lookup type";
    return true;
  }
  uint32_t valueBits = 0;
  if (!bits.skip(32 + 32) || !bits.read(4, valueBits) || !bits.skip(1)) return false;
  const uint64_t values =
      lookup == kLatticeLookup ? latticeValues(entries, dimensions) : static_cast<uint64_t>(entries) * dimensions;
  return bits.skip(values * (valueBits + 1));
}

}  // namespace

bool checkVorbisCodebooks(const uint8_t* bytes, size_t size, char* reason, size_t capacity) {
  BitReader bits(bytes + kSetupNameSize, size > kSetupNameSize ? size - kSetupNameSize : 0);
  uint32_t count = 0;
  bool whole = bits.read(8, count);
  const char* fault = nullptr;
  for (uint32_t book = 0; whole && fault == nullptr && book <= count; ++book) whole = readCodebook(bits, fault);
  // The time domain transforms after the books are placeholders, all zero:
  // anything else means the books were not read as the decoder reads them.
  uint32_t transforms = 0;
  whole = whole && (fault != nullptr || bits.read(6, transforms));
  for (uint32_t i = 0, kind = 0; whole && fault == nullptr && i <= transforms; ++i) {
    whole = bits.read(16, kind);
    if (whole && kind != 0) fault = "a time domain transform in the setup header";
  }
  if (!whole) fault = "a codebook cut short in the setup header";
  if (fault != nullptr) std::snprintf(reason, capacity, "%s", fault);
  return fault == nullptr;
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "util/ogg_header.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "util/little_endian_bytes.h"
#include "util/vorbis_codebooks.h"

namespace pw {

namespace {

// The fixed part of a page header: byte 26 holds the segment count, and a lacing table of that
// many bytes starts here, so a page spans 27 + segments + the sum of the lacing values.
constexpr size_t kPageHeaderSize = 27;
constexpr uint8_t kContinuedPacket = 1;
constexpr uint8_t kFirstPage = 2;
constexpr uint8_t kLastPage = 4;
// checkOggHeader skips this value, so it never counts as a position going back or as the final
// sample count.
constexpr uint64_t kNoPosition = ~0ull;  // no packet ends on the page

// The identification header: alone on the first page, 30 bytes.
constexpr size_t kIdentificationSize = 30;
// What names a header packet: its type, then "vorbis".
constexpr size_t kPacketNameSize = 7;
// readIdentification compares the two nibbles of byte 28 with these exponents. A stream of 256-
// and 2048-sample blocks stores 8 and 11 and passes; a short exponent of 5 is refused.
constexpr int kSmallestBlock = 6;  // blocks of 2^6 .. 2^13 samples
constexpr int kLargestBlock = 13;

// Each entry is byte i placed in the register's top byte and put through eight shift-left steps,
// with the constant xored in whenever the top bit falls out; oggPageChecksum then handles a whole
// byte with one lookup.
constexpr std::array<uint32_t, 256> makeChecksumTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}
// Built at compile time, so the checksum needs no setup before its first call.
constexpr std::array<uint32_t, 256> kChecksumTable = makeChecksumTable();

// Every format passed here uses only %lld conversions or none, to match the two long long
// arguments. A longer reason is cut to the buffer by snprintf, and the returned check keeps ok
// false with zero fields.
OggHeaderCheck refuse(const char* format, long long a = 0, long long b = 0) {
  OggHeaderCheck check;
  std::snprintf(check.reason, sizeof check.reason, format, a, b);
  return check;
}

// Joins two little-endian 32-bit halves, low word first, as the page's position at bytes 6..13 is
// stored.
uint64_t readU64le(const uint8_t* p) { return readU32le(p) | static_cast<uint64_t>(readU32le(p + 4)) << 32; }

// Callers must have seven readable bytes at `name`: PacketWalk checks nameBytes_ first, and
// readIdentification only gets a packet whose lacing value is 30.
bool isHeaderPacket(const uint8_t* name, uint8_t type) {
  return name[0] == type && std::memcmp(name + 1, "vorbis", 6) == 0;
}

// Fills the stream's fields from the identification header; an empty reason
// means a decoder can take it.
void readIdentification(const uint8_t* packet, OggHeaderCheck& check) {
  // Fields are read before the name is checked; any refusal replaces `check` with refuse's result,
  // so channels and rate are zero again, and only a passing header keeps them.
  const uint32_t version = readU32le(packet + 7);
  check.channels = packet[11];
  check.samplesPerSecond = readU32le(packet + 12);
  // Byte 28 packs both block exponents, the short in the low nibble and the long in the high: 0xB8
  // gives 2^8 = 256 and 2^11 = 2048.
  const int shortBlock = packet[28] & 0x0F;
  const int longBlock = packet[28] >> 4;
  if (!isHeaderPacket(packet, 1)) {
    check = refuse("not an Ogg Vorbis sound");
  } else if (version != 0) {
    check = refuse("Vorbis version %lld", version);
  } else if (check.channels < 1 || check.channels > 8) {
    check = refuse("%lld channels", check.channels);
  } else if (check.samplesPerSecond < 1000 || check.samplesPerSecond > kMaxOggSampleRate) {
    check = refuse("%lld samples a second", check.samplesPerSecond);
  } else if (shortBlock < kSmallestBlock || longBlock > kLargestBlock || shortBlock > longBlock) {
    check = refuse("blocks of %lld and %lld samples", 1ll << shortBlock, 1ll << longBlock);
  } else if ((packet[29] & 1) == 0) {
    check = refuse("no framing bit after the identification header");
  }
}

// The packets as the pages' segments make them: each one's first bytes and
// where it ends, checked against where Vorbis puts its headers and sound.
class PacketWalk {
 public:
  bool open() const { return open_; }
  // The number of packets completed so far: 1 after the identification header, 2 after the comment
  // header, 3 after the setup header; above 3, sound packets have ended.
  int32_t finished() const { return finished_; }

  // Takes one page's segments; false after filling `reason`.
  bool takePage(const uint8_t* lacing, int segments, const uint8_t* body, char* reason, size_t capacity) {
    // A packet may span segments and pages. name_, nameBytes_ and setup_ carry over between calls,
    // so the packet's first seven bytes are kept however they arrive.
    for (int s = 0; s < segments; ++s) {
      const size_t length = lacing[s];
      // Copies only what the name still lacks: once seven bytes are in, copied is 0, and a
      // 0-length segment copies nothing.
      const size_t copied = std::min(length, kPacketNameSize - nameBytes_);
      std::memcpy(name_ + nameBytes_, body, copied);
      nameBytes_ += copied;
      // After two packets the current one is the setup header, so each of its segments is gathered
      // whole for the codebook check.
      if (finished_ == 2) setup_.insert(setup_.end(), body, body + length);
      body += length;
      // A lacing value of 255 carries the packet into the next segment, and anything less, 0
      // included, ends it: a 510-byte packet is laced 255, 255, 0.
      open_ = length == 255;
      if (!open_ && !finish(s + 1 == segments, reason, capacity)) return false;
    }
    return true;
  }

 private:
  // Judges the packet by how many came before it: the second must be the comment header (type 3),
  // the third the setup header (type 5), ending its page with codebooks that check, and every
  // later one sound, whose first byte has its lowest bit clear.
  bool finish(bool endsPage, char* reason, size_t capacity) {
    const char* fault = nullptr;
    if (finished_ == 1 && (nameBytes_ < kPacketNameSize || !isHeaderPacket(name_, 3))) {
      fault = "no comment header after the identification header";
    } else if (finished_ == 2 && (nameBytes_ < kPacketNameSize || !isHeaderPacket(name_, 5))) {
      fault = "no setup header after the comment header";
    } else if (finished_ == 2 && !endsPage) {
      fault = "sound on the setup header's page";
    } else if (finished_ == 2 && !checkVorbisCodebooks(setup_.data(), setup_.size(), reason, capacity)) {
      return false;
    } else if (finished_ > 2 && nameBytes_ > 0 && (name_[0] & 1) != 0) {
      fault = "a header packet among the sound";
    }
    if (fault != nullptr) {
      std::snprintf(reason, capacity, "%s", fault);
      return false;
    }
    // nameBytes_ goes back to 0 so the next packet's name starts at name_[0].
    ++finished_;
    nameBytes_ = 0;
    return true;
  }

  uint8_t name_[kPacketNameSize] = {};
  size_t nameBytes_ = 0;
  bool open_ = false;  // the last segment was full: the packet goes on
  int32_t finished_ = 0;
  std::vector<uint8_t> setup_;  // the setup header, gathered from its pages
};

// The first page: the stream's beginning, holding the identification header
// alone.
OggHeaderCheck checkFirstPage(const uint8_t* page) {
  // Byte 5 holds the page flags: the first page must carry the beginning flag and must not claim
  // to continue a packet.
  if ((page[5] & kFirstPage) == 0 || (page[5] & kContinuedPacket) != 0)
    return refuse("the first page does not begin a stream");
  // Exactly one segment of 30 bytes: a lacing value under 255 ends the packet there, so the page
  // holds that one packet and nothing else.
  if (page[26] != 1 || page[kPageHeaderSize] != kIdentificationSize)
    return refuse("the first page holds more than the identification header");
  OggHeaderCheck check;
  // The packet starts after the 27-byte header and the single lacing byte.
  readIdentification(page + kPageHeaderSize + 1, check);
  return check;
}

// The page at `at`, whole inside the file and undamaged; its size, or 0
// after filling `reason`.
size_t checkPage(const uint8_t* bytes, size_t size, size_t at, int32_t number, char* reason, size_t capacity) {
  const uint8_t* page = bytes + at;
  // The caller's loop keeps `at` at most `size`, so this never wraps; for an empty file it is 0.
  const size_t left = size - at;
  size_t pageSize = kPageHeaderSize;
  // The lacing table is summed only when it lies inside the file. With 40 bytes left and 20
  // segments, pageSize stays 47, and the length branch below refuses the page.
  if (left >= kPageHeaderSize) pageSize += page[26];
  if (left >= pageSize)
    for (int s = 0; s < page[26]; ++s) pageSize += page[kPageHeaderSize + s];
  // The branches run in order, so each reads only bytes the earlier ones proved present:
  // signature, version and flags within 27 bytes, then the length, and only then the checksum over
  // the whole page.
  if (left < kPageHeaderSize || std::memcmp(page, "OggS", 4) != 0) {
    std::snprintf(reason, capacity, number == 0 ? "not an Ogg sound" : "no page %d at byte %lld", number,
                  static_cast<long long>(at));
  } else if (page[4] != 0) {
    std::snprintf(reason, capacity, "Ogg version %d", page[4]);
  } else if ((page[5] & ~(kContinuedPacket | kFirstPage | kLastPage)) != 0) {
    std::snprintf(reason, capacity, "unknown flags 0x%02x on page %d", page[5], number);
  } else if (left < pageSize) {
    std::snprintf(reason, capacity, "page %d of %lld bytes with %lld left in the file", number,
                  static_cast<long long>(pageSize), static_cast<long long>(left));
  } else if (readU32le(page + 22) != oggPageChecksum(page, pageSize)) {
    std::snprintf(reason, capacity, "page %d is damaged (its checksum is wrong)", number);
  } else if (readU32le(page + 18) != static_cast<uint32_t>(number)) {
    std::snprintf(reason, capacity, "page %d is numbered %u: pages are missing", number, readU32le(page + 18));
  } else {
    return pageSize;
  }
  return 0;
}

// What the pages after the first must keep to: the same stream, the packets
// carried over where one was left open, positions that never go back.
bool followsOn(const uint8_t* page, const uint8_t* first, bool packetOpen, char* reason, size_t capacity) {
  const int number = static_cast<int>(readU32le(page + 18));
  const char* fault = nullptr;
  // Bytes 14..17 are the stream's serial number: a different serial from page 0's, or a second
  // beginning flag, means a second logical stream.
  if ((page[5] & kFirstPage) != 0 || readU32le(page + 14) != readU32le(first + 14)) {
    fault = "a second stream at page %d";
  } else if (((page[5] & kContinuedPacket) != 0) != packetOpen) {
    fault = packetOpen ? "page %d drops a packet the page before left open" : "page %d continues no packet";
  }
  if (fault != nullptr) std::snprintf(reason, capacity, fault, number);
  return fault == nullptr;
}

}  // namespace

// Starts from zero and ends with no final inversion; each byte is xored into the register's top
// byte, and one lookup does its eight shift steps.
uint32_t oggPageChecksum(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    // Counting bytes 22..25 as zero lets the checksum be recomputed over a page that already holds
    // its stored value.
    const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
    crc = (crc << 8) ^ kChecksumTable[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

OggHeaderCheck checkOggHeader(const uint8_t* bytes, size_t size) {
  OggHeaderCheck check;
  PacketWalk packets;
  uint64_t position = 0;
  bool ended = false;
  size_t at = 0;
  // `number == 0` forces one pass even for an empty file, so checkPage reports "not an Ogg sound"
  // instead of the loop ending with nothing checked.
  for (int32_t number = 0; at < size || number == 0; ++number) {
    // A page with the last-page flag must end the file; any byte after it is refused on the next
    // pass.
    if (ended) return refuse("%lld bytes after the last page", static_cast<long long>(size - at));
    const size_t pageSize = checkPage(bytes, size, at, number, check.reason, sizeof check.reason);
    if (pageSize == 0) return check;
    const uint8_t* page = bytes + at;
    if (number == 0) {
      // Replacing `check` here carries channels and samplesPerSecond through to the length limit
      // at the end.
      check = checkFirstPage(page);
      if (check.reason[0] != '\0') return check;
    } else if (!followsOn(page, bytes, packets.open(), check.reason, sizeof check.reason)) {
      return check;
    }
    // The lacing table starts right after the 27-byte header, and the body right after the table.
    if (!packets.takePage(page + kPageHeaderSize, page[26], page + kPageHeaderSize + page[26], check.reason,
                          sizeof check.reason))
      return check;
    const uint64_t pagePosition = readU64le(page + 6);
    // Positions may stay equal but never drop: 4096 then 4096 passes, 4096 then 2048 is refused.
    if (pagePosition != kNoPosition) {
      if (pagePosition < position) return refuse("page %lld goes back in time", number);
      position = pagePosition;
    }
    ended = (page[5] & kLastPage) != 0;
    check.pages = number + 1;
    at += pageSize;
  }
  if (!ended) return refuse("no last page: the file is cut short after %lld pages", check.pages);
  if (packets.open()) return refuse("the last packet is cut short");
  // Each packet can pass finish and the headers still be missing: a stream that stops after the
  // identification header leaves finished() at 1.
  if (packets.finished() < 2) return refuse("no comment header after the identification header");
  if (packets.finished() < 3) return refuse("no setup header after the comment header");
  // finished() == 3 means the setup header was the last packet; a final position of 0 means no
  // sample was coded.
  if (packets.finished() == 3 || position == 0) return refuse("no sound");
  // The limit is in samples per channel: at 44100 a second it is 600 * 44100 = 26,460,000 samples.
  if (position > kMaxOggSeconds * check.samplesPerSecond)
    return refuse("%lld samples is too long", static_cast<long long>(position));
  check.samples = position;
  check.ok = true;
  return check;
}

}  // namespace pw

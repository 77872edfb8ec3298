// SPDX-License-Identifier: MIT
#include "util/bmp_header.h"

#include <cstdio>

#include "util/little_endian_bytes.h"

namespace pw {

namespace {

// The file header takes 14 bytes, so the info header that follows starts at byte 14 and its sides
// are read relative to that point.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sides
constexpr uint32_t kInfoHeaderSize = 40;

// Compression methods: plain rows, run-length coded rows, plain rows with masks.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// The check comes back with ok still false; both numbers are passed as long long to match the %lld
// conversions, and a format that uses fewer simply ignores the rest.
BmpHeaderCheck refuse(const char* format, long long a = 0, long long b = 0) {
  BmpHeaderCheck check;
  std::snprintf(check.reason, sizeof check.reason, format, a, b);
  return check;
}

bool knownHeaderSize(uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 || size == 64 || size == 108 ||
         size == 124;
}

bool knownDepth(int32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

BmpHeaderCheck checkBmpHeader(const uint8_t* bytes, size_t size) {
  // At least 18 bytes are needed so the data offset (bytes 10..13) and the header size (bytes
  // 14..17) can be read before anything else is trusted.
  if (size < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') return refuse("not a BMP picture");
  const uint32_t dataOffset = readU32le(bytes + 10);
  const uint32_t headerSize = readU32le(bytes + 14);
  if (!knownHeaderSize(headerSize)) return refuse("unknown BMP header of %lld bytes", headerSize);
  // The header must lie whole inside the file; each field read below falls within the header's own
  // length.
  if (kFileHeaderSize + headerSize > size) return refuse("the BMP header is cut off");

  const uint8_t* info = bytes + kFileHeaderSize;
  int64_t width, height;
  uint32_t planes, compression = kPlain, coloursUsed = 0;
  int32_t bits;
  if (headerSize == kCoreHeaderSize) {
    width = readU16le(info + 4);
    height = readU16le(info + 6);
    planes = readU16le(info + 8);
    bits = readU16le(info + 10);
  } else {
    width = readI32le(info + 4);
    height = readI32le(info + 8);
    planes = readU16le(info + 12);
    bits = readU16le(info + 14);
    compression = readU32le(info + 16);
    coloursUsed = readU32le(info + 32);
  }
  // Negating here cannot overflow, because the value is widened to 64 bits first.
  if (height < 0) height = -height;  // rows stored top first
  if (width <= 0 || height <= 0) return refuse("a picture of %lld x %lld pixels", width, height);
  // Each side is compared before the product is taken, so the product is at most 32768 x 32768 and
  // cannot overflow int64.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    return refuse("a picture of %lld x %lld pixels is too large", width, height);
  if (planes != 1) return refuse("a BMP picture with %lld planes", planes);
  if (!knownDepth(bits)) return refuse("a BMP picture of %lld bits per pixel", bits);

  const bool runLength = compression == kRunLength8 || compression == kRunLength4;
  if (compression != kPlain && compression != kBitFields && compression != kAlphaBitFields && !runLength)
    return refuse("a BMP picture compressed with method %lld", compression);
  if ((compression == kRunLength8 && bits != 8) || (compression == kRunLength4 && bits != 4))
    return refuse("run-length coding with %lld bits per pixel", bits);
  // A palette can hold at most 2^bits entries; for example, 300 colours at 8 bits is refused.
  if (bits <= 8 && coloursUsed > (1u << bits))
    return refuse("%lld colours in a palette of %lld", coloursUsed, 1 << bits);

  // Once dataOffset is known to be at most size, size - dataOffset below cannot wrap.
  if (dataOffset < kFileHeaderSize + headerSize || dataOffset > size)
    return refuse("pixel data at byte %lld of a %lld-byte file", dataOffset, static_cast<long long>(size));
  // Rows are padded to four bytes; run-length coded data has no fixed size.
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  // For run-length data only a nonempty stream can be required. For plain data, width 10 at 24
  // bits gives (240 + 31) / 32 * 4 = 32 bytes per row.
  const int64_t dataBytes = runLength ? 1 : rowBytes * height;
  if (static_cast<int64_t>(size - dataOffset) < dataBytes)
    return refuse("the pixel data needs %lld bytes, the file holds %lld", dataBytes,
                  static_cast<long long>(size - dataOffset));

  BmpHeaderCheck check;
  check.ok = true;
  check.width = static_cast<int32_t>(width);
  check.height = static_cast<int32_t>(height);
  check.bitsPerPixel = bits;
  return check;
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The check every picture passes before it is decoded: a header that claims
// more pixels than any of the game's pictures could need, or more pixel data
// than the file holds, is refused before the decoder allocates anything.

#include <cstddef>
#include <cstdint>

namespace pw {

// Each side of a picture at most, and all its pixels at most (64 MiB once
// decoded to RGBA). The game's largest picture is 512 x 512.
constexpr int32_t kMaxPictureSide = 32768;
constexpr int64_t kMaxPicturePixels = 4096 * 4096;
// The largest file such a picture can take: 32-bit pixels, the largest
// header and palette, and room for a gap before the pixels.
constexpr size_t kMaxPictureFileBytes = static_cast<size_t>(kMaxPicturePixels) * 4 + 65536;

struct BmpHeaderCheck {
  bool ok = false;
  int32_t width = 0;
  int32_t height = 0;  // rows, whichever way they are stored
  int32_t bitsPerPixel = 0;
  char reason[120] = {};  // on failure: one line, without the file's name
};

// Checks the header of the Windows bitmap held in `bytes` (the whole file).
BmpHeaderCheck checkBmpHeader(const uint8_t* bytes, size_t size);

}  // namespace pw

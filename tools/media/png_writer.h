// SPDX-License-Identifier: MIT
#pragma once
// 8-bit RGBA PNG through libpng, for the desktop icons (the game itself reads
// only BMP). The same picture always encodes to the same bytes.

#include <cstdint>
#include <vector>

#include "image.h"

namespace media {

// The colour of image with alpha as its coverage; image and alpha have the same size.
std::vector<uint8_t> encodePng(const Image& image, const Mask& alpha);

}  // namespace media

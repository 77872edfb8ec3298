// SPDX-License-Identifier: MIT
#include "input/picture_area.h"

namespace pw {

PictureArea fitPicture(int32_t width, int32_t height) {
  PictureArea area;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // 64-bit products: a side may be up to 16384 pixels or more.
  if (static_cast<int64_t>(width) * 3 >= static_cast<int64_t>(height) * 4) {
    // Wider than 4:3: bars left and right.
    area.height = height;
    area.width = static_cast<int32_t>(static_cast<int64_t>(height) * 4 / 3);
  } else {
    // Taller than 4:3: bars above and below.
    area.width = width;
    area.height = static_cast<int32_t>(static_cast<int64_t>(width) * 3 / 4);
  }
  if (area.width < 1) area.width = 1;
  if (area.height < 1) area.height = 1;
  area.x = (width - area.width) / 2;
  area.y = (height - area.height) / 2;
  return area;
}

}  // namespace pw

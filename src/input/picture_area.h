// SPDX-License-Identifier: MIT
#pragma once
// Where the picture sits in a window of any shape: the largest 4:3 area that
// fits, centred, with black bars on the two sides that are left over. The
// renderer draws into it and the mouse is mapped through it, so a click lands
// on what is drawn under the cursor.

#include <cstdint>

namespace pw {

struct PictureArea {
  int32_t x = 0;  // left edge, pixels from the window's left
  int32_t y = 0;  // top edge, pixels from the window's top
  int32_t width = 640;
  int32_t height = 480;

  bool contains(int32_t px, int32_t py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// For a window of width x height pixels (or points: the proportions are the
// same). A 640 x 480 window is all picture. Never empty: a degenerate window
// gets a one-pixel area.
PictureArea fitPicture(int32_t width, int32_t height);

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The desktop icon: the robot on a sagging bridge of glowing masses, inside
// the room, on a dark rounded tile. One drawing, rendered as PNG at any size
// and written out as SVG, so the sizes always match.

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// "plenkwise-SIZE.png": SIZE x SIZE pixels, RGBA.
std::vector<uint8_t> makeIconPng(int size);
// "plenkwise.svg": the same drawing as scalable vector graphics.
std::string makeIconSvg();

}  // namespace media

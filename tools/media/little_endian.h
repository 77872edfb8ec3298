// SPDX-License-Identifier: MIT
#pragma once
// Little-endian fields for the file headers the media tool writes (BMP, WAV).

#include <cstdint>
#include <vector>

namespace media {

inline void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace media

// SPDX-License-Identifier: MIT
#pragma once
// Little-endian fields of file headers, read from bytes whatever the host.

#include <cstdint>

namespace pw {

inline uint16_t readU16le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t readU32le(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t readI32le(const uint8_t* p) { return static_cast<int32_t>(readU32le(p)); }

}  // namespace pw

// SPDX-License-Identifier: MIT
// Any bytes as a picture: the header check refuses or accepts without fault,
// and what it accepts decodes within the size the header claimed.

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "util/bmp_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pw::BmpHeaderCheck header = pw::checkBmpHeader(data, size);
  if (!header.ok) return 0;
  if (header.width <= 0 || header.height <= 0 ||
      static_cast<int64_t>(header.width) * header.height > pw::kMaxPicturePixels)
    std::abort();
  SDL_Surface* picture = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  if (picture != nullptr) {
    if (picture->w != header.width || picture->h != header.height) std::abort();
    SDL_FreeSurface(picture);
  }
  return 0;
}

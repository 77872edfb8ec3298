// SPDX-License-Identifier: MIT
// Any bytes as a sound: the header check refuses or accepts without fault,
// and what it accepts never decodes to an empty buffer.

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "util/wav_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pw::WavHeaderCheck header = pw::checkWavHeader(data, size);
  if (!header.ok) return 0;
  if (header.dataBytes == 0 || header.dataOffset + header.dataBytes > size) std::abort();
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &samples, &length) != nullptr) {
    if (length == 0 || samples == nullptr) std::abort();
    SDL_FreeWAV(samples);
  }
  return 0;
}

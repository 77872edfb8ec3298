// SPDX-License-Identifier: MIT
// Any bytes as music: the Ogg check refuses or accepts without fault, and
// the mixer decodes what it accepts without fault. A mutation nearly always
// breaks a page's checksum, which the check refuses at once; so each input
// is also tried with its pages' checksums made right again, to bring its
// mutated pages and headers to the check and the decoder.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "util/ogg_header.h"

namespace {

constexpr size_t kPageHeaderSize = 27;

// The mixer on SDL's silent driver: decoding needs it open, not a device.
bool openMixer() {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);
  return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) == 0;
}

void checkAndDecode(const uint8_t* data, size_t size) {
  const pw::OggHeaderCheck header = pw::checkOggHeader(data, size);
  if (!header.ok) return;
  if (header.channels == 0 || header.samplesPerSecond == 0 || header.samples == 0) std::abort();
  static const bool mixerOpen = openMixer();
  if (!mixerOpen) std::abort();
  // The whole stream decoded into a chunk, as the mixer plays it.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  if (chunk != nullptr) Mix_FreeChunk(chunk);
}

// The bytes with every whole page's checksum made right.
std::vector<uint8_t> withChecksumsRight(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  size_t at = 0;
  while (size - at >= kPageHeaderSize) {
    uint8_t* page = bytes.data() + at;
    size_t pageSize = kPageHeaderSize + page[26];
    if (size - at < pageSize) break;
    for (int s = 0; s < page[26]; ++s) pageSize += page[kPageHeaderSize + s];
    if (size - at < pageSize) break;
    const uint32_t checksum = pw::oggPageChecksum(page, pageSize);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(checksum >> (8 * i));
    at += pageSize;
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkAndDecode(data, size);
  const std::vector<uint8_t> sealed = withChecksumsRight(data, size);
  checkAndDecode(sealed.data(), sealed.size());
  return 0;
}

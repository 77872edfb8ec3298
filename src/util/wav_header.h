// SPDX-License-Identifier: MIT
#pragma once
// The check every sound file passes before it is decoded: a RIFF WAVE file
// of plain samples whose chunks all lie inside the file and whose sample
// data is not empty.

#include <cstddef>
#include <cstdint>

namespace pw {

// The longest sound the game takes: ten minutes of 48 kHz 16-bit stereo.
constexpr uint32_t kMaxSoundDataBytes = 10u * 60 * 48000 * 2 * 2;

struct WavHeaderCheck {
  bool ok = false;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint16_t bitsPerSample = 0;
  uint16_t frameBytes = 0;  // one sample of every channel
  size_t dataOffset = 0;    // where the samples start in the file
  uint32_t dataBytes = 0;
  char reason[120] = {};  // on failure: one line, without the file's name
};

// Checks the WAV file held in `bytes` (the whole file).
WavHeaderCheck checkWavHeader(const uint8_t* bytes, size_t size);

}  // namespace pw

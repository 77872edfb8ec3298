// SPDX-License-Identifier: MIT
// Any bytes as a level file: the reader refuses or accepts without fault, an
// accepted level saves to an image the reader accepts again, and a frame of
// it keeps the player body finite. One frame only: a level step under the
// sanitizers costs milliseconds, and the reader is what is fuzzed here.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "level/level.h"
#include "level/level_file.h"
#include "level/level_step.h"
#include "level/player_body.h"
#include "walker/walker.h"

namespace {

constexpr int kFramesPlayed = 1;

bool finite(const pw::Vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pw::Level* level = new pw::Level;
  static pw::Walker* walker = new pw::Walker;
  static uint8_t* image = new uint8_t[pw::kLevelFileSize];
  level->reset();
  if (!pw::decodeLevel(data, size, *level).ok()) return 0;

  pw::prepareForSave(*level);
  pw::encodeLevel(*level, image);
  if (!pw::validateLevelImage(image, pw::kLevelFileSize).ok()) std::abort();

  pw::PlayerBody body;
  body.position = pw::kPlayerStart;
  level->run();
  for (int frame = 0; frame < kFramesPlayed; ++frame) {
    pw::stepLevel(*level);
    pw::stepPlayerBody(*level, body, *walker);
    if (!finite(body.position) || !finite(body.velocity)) std::abort();
  }
  return 0;
}

// SPDX-License-Identifier: MIT
#pragma once
// What the frame asks to be heard. The frame stays free of audio: it appends
// cues to a small fixed queue, and whatever runs the frame plays them after
// it (the desktop through its mixer) or ignores them (the headless runner).

#include <cstdint>

namespace pw {

enum class SoundCue : uint8_t {
  PlayStarted,  // the title screen gave way to play
  Jump,         // the body left the ground by a jump
  Land,         // the body came down after a fall
  Death,        // the robot died
  LevelWon,     // the goal was reached
};

constexpr int kSoundCueKinds = 5;
constexpr int kSoundCueCapacity = 16;

// Cues of one frame, in the order they happened. Past the capacity a cue is
// dropped: a frame never has more than a few.
struct SoundCueQueue {
  SoundCue cues[kSoundCueCapacity] = {};
  int32_t count = 0;
  int32_t dropped = 0;

  void push(SoundCue cue) {
    if (count < kSoundCueCapacity) {
      cues[count++] = cue;
    } else {
      ++dropped;
    }
  }
  void clear() {
    count = 0;
    dropped = 0;
  }
};

// "jump", "land", ...: for listings and messages.
const char* soundCueName(SoundCue cue);

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "game/sound_cues.h"

namespace pw {

// Each of the five cues returns its fixed short name; the switch has no default, so every kind is
// named explicitly.
const char* soundCueName(SoundCue cue) {
  switch (cue) {
    case SoundCue::PlayStarted:
      return "start";
    case SoundCue::Jump:
      return "jump";
    case SoundCue::Land:
      return "land";
    case SoundCue::Death:
      return "death";
    case SoundCue::LevelWon:
      return "won";
  }
  // A value that matches no case, such as one cast from another number, reaches here and reads
  // "?".
  return "?";
}

}  // namespace pw

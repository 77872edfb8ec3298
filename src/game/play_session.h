// SPDX-License-Identifier: MIT
#pragma once
// What the game keeps about the player's run beside the simulation: pause,
// a restart asked for, the counts of time and deaths, and the state of the
// banners and cues. None of it is read by a simulation step.

#include <cstdint>

namespace pw {

// Frames at 60 a second and deaths, over a level or a whole run.
struct PlayCounts {
  int32_t frames = 0;
  int32_t deaths = 0;
};

constexpr int32_t kBannerFrames = 150;  // the level's number and name, fading at the end
constexpr int32_t kWinFlashFrames = 24;
// A landing counts after this many steps in the air; small hops are silent.
constexpr int32_t kLandingAirFrames = 12;

struct PlaySession {
  bool paused = false;          // no step runs; the picture is held and dimmed
  bool restartPending = false;  // R: the next play frame starts the level again
  PlayCounts level;             // the level being played, since it was entered
  PlayCounts run;               // since play started on the title screen
  bool runFinished = false;     // the closing level was won: the title shows `run`
  int32_t titleLevel = 0;       // the level the title offers to start

  uint8_t wasAlive = 1;          // the robot at the end of the last frame
  int32_t airFrames = 0;         // steps since the body last stood
  int32_t bannerFrames = 0;      // frames left of the level banner
  int32_t flashFrames = 0;       // frames left of the win flash
  uint32_t clock = 0;            // frames drawn: pulses and fades, nothing else
  bool progressChanged = false;  // the progress record changed and should be saved
};

}  // namespace pw

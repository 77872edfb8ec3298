// SPDX-License-Identifier: MIT
#pragma once
// Whether a level's masses stay numbers when it runs. A file can pass every
// bound of the level file and still blow up: masses held by many stiff links
// can overshoot further each frame until their positions become NaN.

namespace pw {

struct Level;

// How many frames levtool check runs a level: a few seconds of play.
constexpr int kStabilityFrames = 600;

struct StabilityResult {
  int frame = 0;  // first frame after which a mass is not finite; 0: all stayed finite
  int slot = -1;  // the first such mass
};

// Runs the level on its own (no player) for up to `frames` frames. The level
// is stepped in place: pass a copy loaded for the purpose.
StabilityResult runUntilNonFinite(Level& level, int frames);

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "level_stability.h"

#include <cmath>

#include "level/level.h"
#include "level/level_step.h"

namespace pw {

namespace {

// Runs a level with no player, one step at a time, and reports the first frame and slot at which
// an in-use particle's position, previous position or velocity has a non-finite x, y or z.
bool finite(const Vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int firstNonFiniteSlot(const Level& level) {
  for (const Particle& p : level.particles) {
    if (p.inUse && !(finite(p.position) && finite(p.previous) && finite(p.velocity))) return p.slot;
  }
  return -1;
}

}  // namespace

StabilityResult runUntilNonFinite(Level& level, int frames) {
  level.run();
  StabilityResult result;
  // Frames count from 1, so a result frame of 0 still means every check passed.
  for (int frame = 1; frame <= frames; ++frame) {
    stepLevel(level);
    const int slot = firstNonFiniteSlot(level);
    if (slot >= 0) {
      result.frame = frame;
      result.slot = slot;
      return result;
    }
  }
  return result;
}

}  // namespace pw

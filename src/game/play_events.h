// SPDX-License-Identifier: MIT
#pragma once
// What the frame notes about play beside the simulation: sound cues, the
// counts of time and deaths, the banners, and the progress record. Each is
// called at a fixed point of the frame and only reads the simulation.

#include <cstdint>

#include "level/level_file.h"

namespace pw {

struct Game;

// Play left the title screen.
void notePlayStarted(Game& game);
// A new level of the sequence is being played (not a restart of the same one).
void noteLevelEntered(Game& game);
// checkGoal moved on from `wonLevel` (to the next level or the title).
void noteLevelWon(Game& game, int32_t wonLevel);
// After the level and the body have stepped; standingBefore: groundTimer was
// non-zero before the body's step.
void noteStep(Game& game, bool standingBefore);
// Once per play frame, at its end: counts the frame and any death since the last one.
void noteFrameEnd(Game& game);

// R: the level starts again at once, alive, without counting a death.
LevelFileResult restartLevel(Game& game);

}  // namespace pw

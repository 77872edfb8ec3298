// SPDX-License-Identifier: MIT
#pragma once
// One frame: one picture and, in play, exactly one fixed simulation step.
// There is no time step: the pace of the game is the frame rate.

#include <cstdint>

#include "level/level_file.h"

namespace pw {

struct Game;

// Runs the title screen or one play step. Returns the outcome of any level
// load the frame made (ok when none, or when all succeeded): a level that
// cannot be loaded leaves the old one in place and play goes on.
LevelFileResult runFrame(Game& game);

// Leaves the title screen: an empty level, the body at the start, level 0.
// In the sequence, loads levelPath and runs it on its own: a death restarts
// that file, and a win counts up levelIndex and plays it again. Null plays
// the sequence from its first level.
LevelFileResult startPlay(Game& game, const char* levelPath);

// Leaves the title screen on level n of the sequence (0: the first).
LevelFileResult startPlayAtLevel(Game& game, int32_t level);

}  // namespace pw

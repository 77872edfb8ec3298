// SPDX-License-Identifier: MIT
#pragma once
// The long-lived objects of one run. The game keeps one; tests make their own.
// Built in this order and destroyed in reverse: robot, player body, level.

#include <climits>

#include "level/game_flow.h"
#include "level/level.h"
#include "level/player_body.h"
#include "walker/walker.h"

namespace pw {

// Any path the system can open fits, terminator included; a longer one is
// refused where it is set, never cut to name some other file or folder.
constexpr int kPathCapacity = PATH_MAX;

struct GameWorld {
  Walker walker;
  PlayerBody body;
  Level level;
  GameFlow flow;
  // Folder the level files of the sequence are read from; empty: the current one.
  char levelDirectory[kPathCapacity] = {};
  // A single level played on its own (a tool's --level): when set, every load
  // of the sequence, a restart after a death or the next level after a win,
  // reads this file again, so a death never moves play to another level.
  char singleLevel[kPathCapacity] = {};

  GameWorld() { level.reset(); }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;
};

}  // namespace pw

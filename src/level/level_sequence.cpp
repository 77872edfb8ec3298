// SPDX-License-Identifier: MIT
#include "level/level_sequence.h"

#include <cstdio>
#include <cstring>

#include "level/game_world.h"

namespace pw {

// Out-of-range n leaves written at −1 and gives false. snprintf returns the full length, so a
// cut-off name fails: "Level12.lev" is 11 characters, which fails with a capacity of 11.
bool levelFileName(int n, char* out, size_t capacity) {
  int written = -1;
  if (n >= 0 && n < kNumberedLevels) {
    written = std::snprintf(out, capacity, "Level%d.lev", n + 1);
  } else if (n == kClosingLevel) {
    written = std::snprintf(out, capacity, "end.lev");
  }
  return written > 0 && static_cast<size_t>(written) < capacity;
}

namespace {

// The names of data/levels/README.md's table, in the order of the sequence
// (tests/level_data_test.cpp keeps the two in step).
const char* const kLevelNames[kClosingLevel + 1] = {
    "First steps",     "The wall",     "Red is deadly", "The ceiling",
    "The swing",       "The wheel",    "The crate",     "Crates on the ceiling",
    "The high road",   "Crate bridge", "The sky lift",  "The sled",
    "The yellow mesa", "The press",    "Rope bridge",   "The jet elevator",
    "The cave roof",   "Windmills",    "Plug the hole", "The tower",
    "The End",
};

}  // namespace

// The table is indexed directly by n, 0..20; any other n gets an empty string, never null.
const char* levelName(int n) { return n >= 0 && n <= kClosingLevel ? kLevelNames[n] : ""; }

bool setLevelDirectory(GameWorld& world, const char* folder) {
  const size_t length = std::strlen(folder);
  // The length must leave room for the terminator, which the copy of length + 1 bytes carries.
  if (length >= sizeof world.levelDirectory) return false;
  std::memcpy(world.levelDirectory, folder, length + 1);
  return true;
}

namespace {

LevelFileResult loadSequenceFile(GameWorld& world, int n) {
  // A set singleLevel replaces the sequence entirely, whatever n is.
  if (world.singleLevel[0] != '\0') return loadFile(world.level, world.singleLevel);
  char name[32];
  // An n with no file name, such as kBackToTitle, loads nothing and reports success, leaving the
  // level as it was.
  if (!levelFileName(n, name, sizeof name)) return LevelFileResult{};
  char path[kPathCapacity + 32];  // the folder and a name of levelFileName
  if (world.levelDirectory[0] != '\0') {
    std::snprintf(path, sizeof path, "%s/%s", world.levelDirectory, name);
  } else {
    std::snprintf(path, sizeof path, "%s", name);
  }
  return loadFile(world.level, path);
}

}  // namespace

LevelFileResult loadLevel(GameWorld& world, int n) {
  // The body goes back to the start before any other check, even outside sequence mode.
  world.body.position = kPlayerStart;
  world.body.velocity = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
  GameFlow& flow = world.flow;
  if (flow.levelSequenceMode == 0) return LevelFileResult{};
  // Returning to the title resets the index to the first level and stops play without loading
  // anything.
  if (n == kBackToTitle && world.singleLevel[0] == '\0') {
    flow.levelIndex = 0;
    flow.playing = 0;
    flow.currentTool = 0;
    return LevelFileResult{};
  }
  const LevelFileResult result = loadSequenceFile(world, n);
  // The level runs whenever playing is set, even if the load failed and the old level remains.
  if (flow.playing != 0) {
    world.level.run();
    flow.currentTool = kPlayTool;
  } else {
    flow.currentTool = 0;
  }
  return result;
}

LevelFileResult checkGoal(GameWorld& world) {
  const Vec4& p = world.body.position;
  // Negated comparisons, so a NaN position never reaches the goal. From the closing level, 20, the
  // index moves to 21, kBackToTitle.
  if (!world.walker.alive || !(p.x > kGoalX) || !(p.y < kGoalY)) return LevelFileResult{};
  world.flow.levelIndex += 1;
  return loadLevel(world, world.flow.levelIndex);
}

LevelFileResult checkRestart(GameWorld& world) {
  Walker& walker = world.walker;
  // At 0.1 per frame the timer passes 15 after about 150 frames. The walker is revived and the
  // same level is reloaded.
  if (walker.alive || !(walker.deathTimer > kRestartDelay)) return LevelFileResult{};
  walker.alive = 1;
  walker.deathTimer = 0.0f;
  return loadLevel(world, world.flow.levelIndex);
}

}  // namespace pw

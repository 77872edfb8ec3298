// SPDX-License-Identifier: MIT
#pragma once
// Playing input scripts on copies of the real game, in-process and exactly as
// plenkwise-sim plays them: the ways into a level (on its own, or reached
// through the whole game after the earlier levels' solutions), and replays
// that say whether and when a script wins. The solver, the difficulty tool
// and the level tests share these.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/main_loop.h"
#include "game/input_script.h"

namespace pw {

// One way into the level: a game just before the script's first frame.
struct StartState {
  std::unique_ptr<Game> game;
  LoopState loop;
  uint8_t held = 0;        // keys held when the script begins
  int32_t levelIndex = 0;  // the level counts as won once the sequence leaves this index
  bool closing = false;    // the last level: after the win the title screen must stay
};

// The level loaded on its own, as plenkwise-sim --level FILE does.
bool standaloneStart(const std::string& levelPath, const std::string& dataDirectory, StartState& out,
                     std::string& error);

// The game from the title screen ("1 D" starts play) through the solutions
// of the levels before `level` (1..21, 21 being "end.lev"), read from
// solutionsDirectory. False with a reason when one is missing or no longer wins.
bool chainedStart(int level, const std::string& dataDirectory, const std::string& solutionsDirectory, StartState& out,
                  std::string& error);

// All of chainedStart's starts in one play of the whole game: out[n - 1] is
// level n's (1..lastLevel). Stops with a reason at the first that fails,
// leaving out empty.
bool chainedStarts(int lastLevel, const std::string& dataDirectory, const std::string& solutionsDirectory,
                   std::vector<StartState>& out, std::string& error);

// The level number of "LevelN.lev" (N) or "end.lev" (21); 0 otherwise.
int levelNumberOf(const std::string& path);

// "Level<N>.txt" or "end.txt" for level 1..21.
std::string solutionFileName(int level);

// "Level<N>.lev" or "end.lev" for level 1..21.
std::string levelFileNameOf(int level);

// The keys that start play from the title screen before the first solution.
std::vector<ScriptSegment> titleStartScript();

// A copy of a start that runs on independently.
void copyStartState(const StartState& from, StartState& to);

// Whether the sequence has left the start's level (or gone back to the title).
bool startWon(const StartState& s);

// Holds `keys` for up to `frames` frames as plenkwise-sim does; stops early
// on a win or a death. Returns the frames played.
int32_t playSegment(StartState& s, uint8_t keys, int32_t frames, bool& wonNow, bool& died);

// Adds a segment, merged into the last one when it holds the same keys.
void appendSegment(std::vector<ScriptSegment>& script, uint8_t held, int32_t frames);

// Reads a script file; false with a reason.
bool readScriptFile(const std::string& path, std::vector<ScriptSegment>& out, std::string& error);

// Plays a fixed opening on a start, as the runner would, before the search
// takes over (e.g. walking into a wall so that every start stands in the same
// place). False, with a reason, when the script cannot be read.
bool playOpening(const std::string& path, StartState& start, std::vector<ScriptSegment>& opening, std::string& error);

// Plays the script from a copy of start; the frame on which the level was
// won (without dying first), or 0. For the closing level the game must also
// still be on the title screen when the script ends.
long long replayWins(const StartState& start, const std::vector<ScriptSegment>& script);

// Plays `frames` frames of the script from a copy of start as a player
// would: a death restarts the level and play goes on; keys are let go when
// the script ends. The frame of the first win, or 0.
long long firstWinFrame(const StartState& start, const std::vector<ScriptSegment>& script, long long frames);

// "<count> <keys>" lines, keys as the runner reads them ("-" for none).
std::string formatScript(const std::vector<ScriptSegment>& script);

}  // namespace pw

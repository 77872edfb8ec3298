// SPDX-License-Identifier: MIT
#pragma once
// Searches input scripts that win a level, playing the real frame sequencer
// in-process exactly as plenkwise-sim does. A beam of game states is expanded
// round by round with held-key segments (keys x durations); children are
// ranked by frames so far plus the weighted path length still to go, states
// that fall into the same cell of position, velocity and footing are kept
// only once (the earliest), and deaths are dropped. States are copied, so a
// child continues from its parent instead of replaying the script.
//
// A script must win from every start it is given, played in lockstep: the
// level loaded on its own (as `plenkwise-sim --level` starts it) and, when
// the earlier levels' solutions exist, the level as reached by playing the
// whole game from the title screen through them. The two starts differ (the
// robot's tilt, the body's push and footing, the keys held), so one script
// winning both is what lets the joined solutions play the whole game.

#include <cstdint>
#include <string>
#include <vector>

#include "level_starts.h"

namespace pw {

struct SolveOptions {
  int beam = 300;              // states kept per round
  long long maxFrames = 3600;  // longest script considered
  double seconds = 120.0;      // search time budget
  long long frameBudget = 0;   // frames it may simulate (0: no limit); unlike time, the same on any machine
  double weight = 1.5;         // weight of the distance still to go
  int roundsAfterFound = 8;    // rounds without a shorter win before stopping
  std::vector<int32_t> durations{4, 8, 16, 32};
  std::vector<uint8_t> keySets;  // empty: -, A, D, W, AW, DW
  bool verbose = false;
};

struct SolveResult {
  bool found = false;
  std::vector<ScriptSegment> script;  // merged: no two neighbours hold the same keys
  long long frames = 0;               // until the last start has won
  double seconds = 0.0;
  long long statesExpanded = 0;
  long long framesSimulated = 0;
  double firstWinSeconds = 0.0;           // when the first win was found
  long long firstWinFramesSimulated = 0;  // frames simulated until then
};

// starts are copied, not consumed.
SolveResult solveLevel(const std::vector<const StartState*>& starts, const SolveOptions& options);

// Shortens a winning script segment by segment while it wins from every start.
std::vector<ScriptSegment> trimScript(const std::vector<const StartState*>& starts, std::vector<ScriptSegment> script);

}  // namespace pw

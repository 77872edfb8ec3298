// SPDX-License-Identifier: MIT
#pragma once
// Re-timing a level's solution after its way in changed (a reorder, or an
// earlier solution that now ends differently). A solution must win its level
// loaded on its own and reached through the whole game; joined to the next
// solution it must also end on the frame that carries the body into the goal,
// so the next level starts on that solution's first frame and nothing of one
// level's keys plays into the next.

#include <string>
#include <vector>

#include "game/input_script.h"
#include "level_starts.h"

namespace pw {

// A solution may coast this many frames, keys let go, before a win registers
// when the level is played on its own (the level tests allow the same).
constexpr long long kSolutionCoastFrames = 5;

// The frame (1-based) after which the body stands in the goal, alive, in the
// start's level: the win registers on the next frame. 0 when the script
// never gets there (dying first, or ending before).
long long goalFrame(const StartState& start, const std::vector<ScriptSegment>& script);

// The first `frames` frames of the script.
std::vector<ScriptSegment> firstFrames(const std::vector<ScriptSegment>& script, long long frames);

struct Retimed {
  bool ok = false;
  bool changed = false;
  std::vector<ScriptSegment> script;
  std::string how;  // what was changed, for the header and the log
};

// Whether the script wins alone (with the coast) and reaches the goal within
// its frames through the game; the frame it reaches it there, else 0.
long long winsBoth(const StartState& alone, const StartState& chained, const std::vector<ScriptSegment>& script);

// Keeps the script if it wins both ways, cut to end on its goal frame through
// the game. Otherwise tries the smallest changes first: one segment (or a
// pause before the first) longer or shorter by 1..maxShift frames, then two
// neighbouring boundaries moved together; the first that wins both, cut the
// same way. ok is false when none does (the solver's --chain is then the way).
Retimed retime(const StartState& alone, const StartState& chained, const std::vector<ScriptSegment>& script,
               int maxShift);

// The solution file's text: a first line saying what it wins, the old
// comment lines that describe the way (not the old figures or replay line),
// a note of the re-timing, the replay line, then the script.
std::string solutionText(int level, const std::vector<ScriptSegment>& script, const std::string& oldText,
                         const std::string& how);

}  // namespace pw

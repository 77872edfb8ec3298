// SPDX-License-Identifier: MIT
#include "solution_timing.h"

#include <cstdio>
#include <sstream>

#include "game/main_loop.h"
#include "game/held_keys.h"
#include "level/level_sequence.h"

namespace pw {

namespace {

long long totalFrames(const std::vector<ScriptSegment>& script) {
  long long total = 0;
  // Summed as long long, so many large int32 segments cannot overflow the total.
  for (const ScriptSegment& s : script) total += s.frames;
  return total;
}

bool inGoal(const StartState& s) {
  const GameWorld& w = s.game->world;
  // Only the start's own level counts, so having moved on to the next level is not in the goal;
  // the body must be alive and past both goal bounds.
  return w.flow.playing != 0 && w.flow.levelIndex == s.levelIndex && w.walker.alive && w.body.position.x > kGoalX &&
         w.body.position.y < kGoalY;
}

// Candidate edits, smallest first.
std::vector<std::vector<ScriptSegment>> variations(const std::vector<ScriptSegment>& script, int maxShift) {
  std::vector<std::vector<ScriptSegment>> out;
  // For each distance d from 1 up, +d comes before -d, and within each a leading pause, then
  // single segments, then boundaries; for {10 A, 5 D} and d=1 the first candidates are {1 -, 10 A,
  // 5 D}, {11 A, 5 D}, {10 A, 6 D}, {11 A, 4 D}.
  for (int d = 1; d <= maxShift; ++d) {
    for (int sign : {1, -1}) {
      const int shift = sign * d;
      if (shift > 0) {  // a pause before the first key
        std::vector<ScriptSegment> v = script;
        // A leading keyless segment is lengthened rather than given a second keyless one before
        // it.
        if (!v.empty() && v.front().held == 0) {
          v.front().frames += shift;
        } else {
          v.insert(v.begin(), ScriptSegment{shift, 0});
        }
        out.push_back(v);
      }
      for (size_t i = 0; i < script.size(); ++i) {
        std::vector<ScriptSegment> v = script;
        v[i].frames += shift;
        // A segment shortened to zero or fewer frames is not offered.
        if (v[i].frames > 0) out.push_back(v);
      }
      for (size_t i = 0; i + 1 < script.size(); ++i) {  // a boundary moved, the rest in place
        std::vector<ScriptSegment> v = script;
        v[i].frames += shift;
        // Moving a boundary keeps the total length, so every later segment starts on the same
        // frame.
        v[i + 1].frames -= shift;
        if (v[i].frames > 0 && v[i + 1].frames > 0) out.push_back(v);
      }
    }
  }
  return out;
}

std::string describe(const std::vector<ScriptSegment>& from, const std::vector<ScriptSegment>& to) {
  // Sizes differ only when a pause was inserted, so the new first segment is that pause.
  if (to.size() != from.size()) return "a pause of " + std::to_string(to.front().frames) + " frames first";
  std::string how;
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i].frames == to[i].frames) continue;
    if (!how.empty()) how += ", ";
    how += "segment " + std::to_string(i + 1) + " " + std::to_string(from[i].frames) + " -> " +
           std::to_string(to[i].frames) + " frames";
  }
  return how;
}

}  // namespace

long long goalFrame(const StartState& start, const std::vector<ScriptSegment>& script) {
  StartState s;
  // Plays a copy, so the same start can be reused for every candidate.
  copyStartState(start, s);
  long long frame = 0;
  for (const ScriptSegment& seg : script) {
    changeHeldKeys(*s.game, s.loop, s.held, seg.held);
    s.held = seg.held;
    for (int32_t j = 0; j < seg.frames; ++j) {
      frameTurn(*s.game, s.loop);
      ++frame;
      if (inGoal(s)) return frame;
      // Checked after the goal test, so a frame that reaches the goal still counts; a registered
      // win or a death seen first gives 0.
      if (startWon(s) || !s.game->world.walker.alive) return 0;
    }
  }
  return 0;
}

std::vector<ScriptSegment> firstFrames(const std::vector<ScriptSegment>& script, long long frames) {
  std::vector<ScriptSegment> out;
  for (const ScriptSegment& s : script) {
    if (frames <= 0) break;
    // The last segment taken is cut short: {10 A, 5 D} with 12 frames gives {10 A, 2 D}; take
    // never exceeds s.frames, so the cast holds.
    const int32_t take = static_cast<int32_t>(std::min<long long>(s.frames, frames));
    out.push_back(ScriptSegment{take, s.held});
    frames -= take;
  }
  return out;
}

long long winsBoth(const StartState& alone, const StartState& chained, const std::vector<ScriptSegment>& script) {
  // The level alone must win within the script plus the coast frames; only then is the goal frame
  // through the game returned, so 0 means either way fails.
  if (firstWinFrame(alone, script, totalFrames(script) + kSolutionCoastFrames) == 0) return 0;
  return goalFrame(chained, script);
}

Retimed retime(const StartState& alone, const StartState& chained, const std::vector<ScriptSegment>& script,
               int maxShift) {
  Retimed r;
  auto settle = [&](const std::vector<ScriptSegment>& candidate) {
    const long long goal = winsBoth(alone, chained, candidate);
    if (goal == 0) return false;
    // With the goal at frame 37 of a 50-frame candidate, the first 37 frames.
    const std::vector<ScriptSegment> cut = firstFrames(candidate, goal);
    // Cut to its goal frame it must still win alone; if not, keep it whole.
    r.script = winsBoth(alone, chained, cut) == goal ? cut : candidate;
    r.ok = true;
    return true;
  };
  if (settle(script)) {
    // The cut can only shorten the script, so a change of total means it was cut.
    r.changed = totalFrames(r.script) != totalFrames(script);
    if (r.changed) r.how = "cut to end on the frame that reaches the goal";
    return r;
  }
  // Candidates come smallest change first, so the first to settle is the smallest shift that wins
  // both ways.
  for (const std::vector<ScriptSegment>& v : variations(script, maxShift)) {
    if (!settle(v)) continue;
    r.changed = true;
    r.how = describe(script, v);
    if (totalFrames(r.script) != totalFrames(v)) r.how += "; cut to end on the frame that reaches the goal";
    return r;
  }
  // No candidate settled: ok stays false and the script empty.
  return r;
}

std::string solutionText(int level, const std::vector<ScriptSegment>& script, const std::string& oldText,
                         const std::string& how) {
  const long long frames = totalFrames(script);
  const std::string file = levelFileNameOf(level);
  char first[200];
  std::snprintf(first, sizeof first,
                "# Wins data/%s in %lld frames (%.2f s at 60 fps), alone and after the earlier levels.", file.c_str(),
                frames, static_cast<double>(frames) / 60.0);
  std::string text = first;
  // The rest of the old first line says how it was found; keep it.
  std::istringstream in(oldText);
  std::string line;
  bool firstLine = true;
  std::string kept;
  while (std::getline(in, line)) {
    // Only old comment lines are read; the script itself is written anew by formatScript.
    if (line.empty() || line[0] != '#') continue;
    if (firstLine) {
      firstLine = false;
      const size_t tail = line.find("earlier levels.");
      // 15 is the length of "earlier levels.", so only the text after it, such as how the solution
      // was found, is kept.
      if (tail != std::string::npos && tail + 15 < line.size()) text += line.substr(tail + 15);
      continue;
    }
    // The old replay line and re-timing note are dropped, since new ones are written below and
    // would otherwise repeat.
    if (line.rfind("# Replay:", 0) == 0 || line.rfind("# Re-timed", 0) == 0) continue;
    kept += line + "\n";
  }
  text += "\n" + kept;
  if (!how.empty()) text += "# Re-timed for its way in through the game: " + how + ".\n";
  text += "# Replay: plenkwise-sim --level data/" + file + " --data DIR --input THIS\n";
  return text + formatScript(script);
}

}  // namespace pw

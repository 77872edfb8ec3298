// SPDX-License-Identifier: MIT
// solve: searches an input script that wins a level, with the real game.
//   solve --level data/LevelN.lev --out SCRIPT [--data DIR] [--chain SOLUTIONS_DIR]
//         [--beam N] [--max-frames N] [--seconds S] [--weight W]
//         [--durations 4,8,16,32] [--keys -,A,D,W,AW,DW] [--no-trim] [--verbose]
// With --chain the script must also win the level as reached by playing the
// whole game from the title screen through the earlier levels' solutions in
// SOLUTIONS_DIR (so solve the levels in order). The script (plenkwise-sim's
// input format) is written only when its replays win. Exit 0 on success, 1
// when nothing was found, 2 on bad arguments.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "number_argument.h"
#include "solve_search.h"
#include "tool_output.h"

namespace {

constexpr double kFramesPerSecond = 60.0;

// A round expands each state of the beam into up to one child per key set
// and duration (24 by default), each holding whole game copies of about
// 120 KB: a beam of 1000 already takes about 3 GB a round.
constexpr int kMaxBeam = 1000;
// About 4.6 hours of play: longer is not a level's solution.
constexpr long long kMaxSearchFrames = 1000000;

int usage() {
  std::fprintf(
      stderr,
      "usage: solve --level FILE.lev --out SCRIPT [--data DIR] [--chain SOLUTIONS_DIR] [--opening SCRIPT] [--beam N]\n"
      "             [--max-frames N] [--seconds S] [--weight W] [--durations 4,8,16,32]\n"
      "             [--keys -,A,D,W,AW,DW] [--no-trim] [--verbose]\n"
      "       (--beam 1..%d, --max-frames 1..%lld, whole numbers)\n",
      kMaxBeam, kMaxSearchFrames);
  return 2;
}

// A search budget or weight: a finite number above zero (a float-to-int
// conversion never sees it).
constexpr double kMaxSearchSeconds = 1e9;
constexpr double kMaxWeight = 1e9;
// A key set held longer than this is not a step of a search.
constexpr int kMaxDuration = 100000;

bool parseDurations(const std::string& text, std::vector<int32_t>& out) {
  out.clear();
  for (const std::string& item : pw::listItems(text)) {
    int d = 0;
    if (!pw::parseWholeNumber(item.c_str(), 1, kMaxDuration, d)) return false;
    out.push_back(d);
  }
  return !out.empty();
}

bool parseKeySets(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  for (const std::string& item : pw::listItems(text)) {
    std::vector<pw::ScriptSegment> one;
    std::string error;
    if (!pw::parseInputScript("1 " + item, one, error) || one.size() != 1) return false;
    out.push_back(one[0].held);
  }
  return !out.empty();
}

struct Arguments {
  pw::SolveOptions options;
  std::string level;
  std::string data = ".";
  std::string chain;
  std::string opening;  // a script played before the search, kept in the solution
  std::string out;
  bool trim = true;
};

bool parseArguments(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--verbose") {
      a.options.verbose = true;
      continue;
    }
    if (arg == "--no-trim") {
      a.trim = false;
      continue;
    }
    if (value == nullptr) return false;
    ++i;
    if (arg == "--level") {
      a.level = value;
    } else if (arg == "--out") {
      a.out = value;
    } else if (arg == "--data") {
      a.data = value;
    } else if (arg == "--chain") {
      a.chain = value;
    } else if (arg == "--opening") {
      a.opening = value;
    } else if (arg == "--beam" && pw::parseWholeNumber(value, 1, kMaxBeam, a.options.beam)) {
    } else if (arg == "--max-frames" && pw::parseWholeNumber(value, 1LL, kMaxSearchFrames, a.options.maxFrames)) {
    } else if (arg == "--seconds" && pw::parsePositiveNumber(value, kMaxSearchSeconds, a.options.seconds)) {
    } else if (arg == "--weight" && pw::parsePositiveNumber(value, kMaxWeight, a.options.weight)) {
    } else if (arg == "--durations" && parseDurations(value, a.options.durations)) {
    } else if (arg == "--keys" && parseKeySets(value, a.options.keySets)) {
    } else {
      return false;
    }
  }
  return !a.level.empty() && !a.out.empty();
}

bool writeSolution(const Arguments& a, const std::vector<pw::ScriptSegment>& script, long long frames,
                   double searchSeconds) {
  // The level's path is kept whole: a cut header line would swallow the
  // script's first line into the comment.
  char timing[160];
  std::snprintf(timing, sizeof timing, " in %lld frames (%.2f s at 60 fps). Found by solve in %.1f s.\n", frames,
                frames / kFramesPerSecond, searchSeconds);
  const std::string header =
      "# Wins " + a.level + timing + "# Replay: plenkwise-sim --level " + a.level + " --data DIR --input THIS\n";
  return pw::writeToolFile("solve", a.out, header + pw::formatScript(script));
}

bool makeStarts(const Arguments& a, pw::StartState& alone, pw::StartState& chained,
                std::vector<const pw::StartState*>& starts) {
  std::string error;
  if (!pw::standaloneStart(a.level, a.data, alone, error)) {
    std::fprintf(stderr, "solve: %s\n", error.c_str());
    return false;
  }
  starts.push_back(&alone);
  if (a.chain.empty()) return true;
  const int level = pw::levelNumberOf(a.level);
  if (level == 0) {
    std::fprintf(stderr, "solve: --chain needs a level named LevelN.lev or end.lev, not %s\n", a.level.c_str());
    return false;
  }
  if (!pw::chainedStart(level, a.data, a.chain, chained, error)) {
    std::fprintf(stderr, "solve: cannot reach level %d through the earlier solutions: %s\n", level, error.c_str());
    return false;
  }
  starts.push_back(&chained);
  return true;
}

int run(int argc, char** argv) {
  Arguments a;
  if (!parseArguments(argc, argv, a)) return usage();
  if (!pw::outputPathUsable("solve", a.out)) return 1;
  pw::StartState alone, chained;
  std::vector<const pw::StartState*> starts;
  if (!makeStarts(a, alone, chained, starts)) return 1;

  // The search starts after the opening; the solution begins with it.
  std::vector<pw::StartState> opened(starts.size());
  std::vector<const pw::StartState*> searchStarts;
  std::vector<pw::ScriptSegment> opening;
  for (size_t i = 0; i < starts.size(); ++i) {
    std::string error;
    pw::copyStartState(*starts[i], opened[i]);
    if (!a.opening.empty() && !pw::playOpening(a.opening, opened[i], opening, error)) {
      std::fprintf(stderr, "solve: %s\n", error.c_str());
      return 1;
    }
    searchStarts.push_back(&opened[i]);
  }

  const pw::SolveResult result = pw::solveLevel(searchStarts, a.options);
  std::printf("search: %.1f s, %lld states, %lld frames simulated (%.0f frames/s), %zu start%s\n", result.seconds,
              result.statesExpanded, result.framesSimulated,
              result.seconds > 0 ? result.framesSimulated / result.seconds : 0.0, starts.size(),
              starts.size() == 1 ? " (the level alone)" : "s (alone and through the earlier levels)");
  if (!result.found) {
    std::printf("no win found within %lld frames\n", a.options.maxFrames);
    return 1;
  }
  std::vector<pw::ScriptSegment> script = result.script;
  if (a.trim) script = pw::trimScript(searchStarts, script);
  script.insert(script.begin(), opening.begin(), opening.end());
  long long frames = 0;
  for (const pw::StartState* start : starts) {
    const long long win = pw::replayWins(*start, script);
    if (win == 0) {
      std::fprintf(stderr, "solve: the found script does not win when replayed\n");
      return 1;
    }
    frames = std::max(frames, win);
  }
  std::printf("solution: %lld frames (%.2f s at 60 fps), %zu segments; search found %lld\n", frames,
              frames / kFramesPerSecond, script.size(), result.frames);
  return writeSolution(a, script, frames, result.seconds) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return pw::finishStandardOutput("solve", run(argc, argv)); }

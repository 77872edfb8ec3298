// SPDX-License-Identifier: MIT
// retime-solutions: makes every solution win its level both alone and
// reached through the whole game, ending on the frame that reaches the goal.
//   retime-solutions [--data DIR] [--solutions DIR] [--first N] [--last N]
//                    [--max-shift F] [--check]
// Levels are taken in order (21 is "end"), since a changed solution changes
// the way into the next level. A solution that still wins is only cut to its
// goal frame; one that no longer does gets the smallest change of its timing
// that wins both ways (see solution_timing.h). --check changes nothing and
// exits 1 when any solution would change. A level no small change mends is
// named with the solver command that re-solves it.

#include <cstdio>
#include <string>

#include "level/level_sequence.h"
#include "number_argument.h"
#include "solution_timing.h"
#include "tool_output.h"
#include "util/regular_file.h"

namespace {

constexpr int kLastLevel = pw::kClosingLevel + 1;
// Each shifted boundary is tried frame by frame: more than a minute of play
// is a new solution, not a change of timing.
constexpr int kMaxShift = 3600;

struct Arguments {
  std::string data = "data";
  std::string solutions = "data/levels/solutions";
  int first = 1;
  int last = kLastLevel;
  int maxShift = 12;
  bool check = false;
};

bool parse(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      a.check = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--data") {
      a.data = value;
    } else if (arg == "--solutions") {
      a.solutions = value;
    } else if (arg == "--first" && pw::parseWholeNumber(value, 1, kLastLevel, a.first)) {
    } else if (arg == "--last" && pw::parseWholeNumber(value, 1, kLastLevel, a.last)) {
    } else if (arg == "--max-shift" && pw::parseWholeNumber(value, 0, kMaxShift, a.maxShift)) {
    } else {
      return false;
    }
  }
  return a.first <= a.last;
}

// A solution is a page of text; a larger file is not one.
constexpr size_t kMaxSolutionBytes = 1 << 20;

int run(int argc, char** argv) {
  Arguments a;
  if (!parse(argc, argv, a)) {
    std::fprintf(stderr,
                 "usage: retime-solutions [--data DIR] [--solutions DIR] [--first N] [--last N] [--max-shift F] "
                 "[--check]\n");
    return 2;
  }
  int unmended = 0, changed = 0;
  for (int level = a.first; level <= a.last; ++level) {
    const std::string name = pw::levelFileNameOf(level);
    const std::string path = a.solutions + "/" + pw::solutionFileName(level);
    pw::StartState alone, chained;
    std::string error;
    std::vector<pw::ScriptSegment> script;
    if (!pw::standaloneStart(a.data + "/" + name, a.data, alone, error) ||
        !pw::chainedStart(level, a.data, a.solutions, chained, error) || !pw::readScriptFile(path, script, error)) {
      std::fprintf(stderr, "retime-solutions: %s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    const pw::Retimed r = pw::retime(alone, chained, script, a.maxShift);
    if (!r.ok) {
      ++unmended;
      std::printf(
          "%s: no change of up to %d frames wins both ways; solve it again:\n"
          "  solve --level %s/%s --data %s --chain %s --out %s\n",
          name.c_str(), a.maxShift, a.data.c_str(), name.c_str(), a.data.c_str(), a.solutions.c_str(), path.c_str());
      if (!a.check) break;  // the levels after it have no way in yet
      continue;
    }
    if (!r.changed) {
      std::printf("%s: wins both ways, ends on its goal frame\n", name.c_str());
      continue;
    }
    ++changed;
    std::printf("%s: %s\n", name.c_str(), r.how.c_str());
    if (a.check) continue;
    std::string old;
    const pw::FileReadResult read = pw::readRegularFile(path.c_str(), kMaxSolutionBytes, old);
    if (!read.ok) {
      std::fprintf(stderr, "retime-solutions: %s: %s\n", path.c_str(), read.reason);
      return 1;
    }
    if (!pw::writeToolFile("retime-solutions", path, pw::solutionText(level, r.script, old, r.how))) return 1;
  }
  if (unmended > 0) return 1;
  return a.check && changed > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return pw::finishStandardOutput("retime-solutions", run(argc, argv)); }

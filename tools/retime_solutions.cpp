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
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "level/level_sequence.h"
#include "solution_timing.h"

namespace {

struct Arguments {
  std::string data = "data";
  std::string solutions = "data/levels/solutions";
  int first = 1;
  int last = pw::kClosingLevel + 1;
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
    const int number = std::atoi(value);
    if (arg == "--data") {
      a.data = value;
    } else if (arg == "--solutions") {
      a.solutions = value;
    } else if (arg == "--first") {
      a.first = number;
    } else if (arg == "--last") {
      a.last = number;
    } else if (arg == "--max-shift") {
      a.maxShift = number;
    } else {
      return false;
    }
  }
  return a.first >= 1 && a.first <= a.last && a.last <= pw::kClosingLevel + 1 && a.maxShift >= 0;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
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
    const std::string text = pw::solutionText(level, r.script, readText(path), r.how);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  if (unmended > 0) return 1;
  return a.check && changed > 0 ? 1 : 0;
}

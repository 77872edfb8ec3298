// SPDX-License-Identifier: MIT
// renumber-levels: puts the game's levels in a new order in one step.
//   renumber-levels [--root DIR] OLD,OLD,...
// The list names the 20 old level numbers in their new order: "1,2,4,3,..."
// swaps Levels 3 and 4. In the checkout at DIR (default: the current folder)
// it moves data/LevelN.lev, data/levels/src/LevelN.txt and
// data/levels/solutions/LevelN.txt to their new numbers (rewriting the
// "Level N" mentions inside them), and renumbers data/levels/README.md's
// tables and mentions, the level names of src/level/level_sequence.cpp and
// the known shortcuts of tests/level_guard_test.cpp. Solutions whose chained
// start changed may need re-timing afterwards (retime-solutions).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "level_renumber.h"
#include "tool_output.h"

namespace {

int run(int argc, char** argv) {
  std::string root = ".";
  std::string order;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      root = argv[++i];
    } else if (order.empty() && argv[i][0] != '-') {
      order = argv[i];
    } else {
      order.clear();
      break;
    }
  }
  if (order.empty()) {
    std::fprintf(stderr, "usage: renumber-levels [--root DIR] OLD,OLD,... (the 20 old numbers in their new order)\n");
    return 2;
  }
  std::vector<int> oldToNew;
  std::string error;
  if (!pw::parseLevelOrder(order, oldToNew, error) || !pw::renumberCheckout(root, oldToNew, error)) {
    std::fprintf(stderr, "renumber-levels: %s\n", error.c_str());
    return 1;
  }
  for (int old = 1; old <= pw::kRenumberedLevels; ++old)
    if (oldToNew[static_cast<size_t>(old)] != old)
      std::printf("Level %d -> Level %d\n", old, oldToNew[static_cast<size_t>(old)]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return pw::finishStandardOutput("renumber-levels", run(argc, argv)); }

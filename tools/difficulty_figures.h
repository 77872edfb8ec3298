// SPDX-License-Identifier: MIT
#pragma once
// Figures that level-difficulty measured before, kept in a small text file so
// that a later table measures only what changed. The random wins and the
// solver's work depend on the level file alone, the slack on the level file
// and the solution's keys: each is filed under a fingerprint of those bytes
// and of the settings it was measured with, so a stale figure is never read.
//
// One figure a line, fields separated by spaces:
//   random <level fingerprint> <tries> <wins>
//   solver <level fingerprint> <frame budget> <found 0|1> <frames> <seconds>
//   slack <level fingerprint> <solution fingerprint> <won> <tried>
// Lines starting with '#' and lines that do not parse are skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "game/input_script.h"

namespace pw {

// FNV-1a over bytes: stable across machines and builds.
uint64_t fingerprint(const std::string& bytes);
// Over the keys and frame counts only, so comments and spacing do not count.
uint64_t scriptFingerprint(const std::vector<ScriptSegment>& script);

struct RandomFigure {
  int wins = 0;
};
struct SolverFigure {
  bool found = false;
  long long frames = 0;
  double seconds = 0.0;
};
struct SlackFigure {
  int won = 0;
  int tried = 0;
};

class DifficultyFigures {
 public:
  // Reads `text`; returns how many figures it held.
  int parse(const std::string& text);
  std::string format() const;

  bool findRandom(uint64_t level, int tries, RandomFigure& out) const;
  bool findSolver(uint64_t level, long long budget, SolverFigure& out) const;
  bool findSlack(uint64_t level, uint64_t solution, SlackFigure& out) const;

  // Each replaces a figure filed under the same key.
  void putRandom(uint64_t level, int tries, const RandomFigure& f);
  void putSolver(uint64_t level, long long budget, const SolverFigure& f);
  void putSlack(uint64_t level, uint64_t solution, const SlackFigure& f);

 private:
  struct Line {
    std::string kind;  // "random", "solver" or "slack"
    uint64_t level = 0;
    uint64_t key = 0;  // tries, frame budget or solution fingerprint
    RandomFigure random;
    SolverFigure solver;
    SlackFigure slack;
  };
  Line* find(const std::string& kind, uint64_t level, uint64_t key);
  const Line* find(const std::string& kind, uint64_t level, uint64_t key) const;
  Line& slot(const std::string& kind, uint64_t level, uint64_t key);
  std::vector<Line> lines_;
};

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "difficulty_figures.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace pw {

// Xors in each byte and then multiplies, wrapping modulo 2^64, so equal byte strings always give
// equal values.
uint64_t fingerprint(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t scriptFingerprint(const std::vector<ScriptSegment>& script) {
  std::string bytes;
  // Writes each segment as "frames:held;". The uint8_t held promotes to a number, and the
  // separators keep {1,23} apart from {12,3}.
  for (const ScriptSegment& s : script) bytes += std::to_string(s.frames) + ":" + std::to_string(s.held) + ";";
  return fingerprint(bytes);
}

// Skips blank rows, '#' rows, unknown kinds and rows whose fields do not all scan. Each accepted
// row goes through slot, so a later duplicate of a kind, level and key overwrites the earlier one.
// The return value counts accepted rows, duplicates included.
int DifficultyFigures::parse(const std::string& text) {
  std::istringstream in(text);
  int count = 0;
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    Line l;
    char kind[16] = {};
    unsigned long long level = 0, key = 0;
    int found = 0;
    bool ok = false;
    // %15s reads the first word and leaves room in kind for the terminator.
    if (std::sscanf(row.c_str(), "%15s", kind) != 1) continue;
    l.kind = kind;
    if (l.kind == "random") {
      // The level is read as hex; the key of random and solver rows is read as decimal.
      ok = std::sscanf(row.c_str(), "random %llx %llu %d", &level, &key, &l.random.wins) == 3;
    } else if (l.kind == "solver") {
      ok = std::sscanf(row.c_str(), "solver %llx %llu %d %lld %lf", &level, &key, &found, &l.solver.frames,
                       &l.solver.seconds) == 5;
      // Any nonzero value counts as found.
      l.solver.found = found != 0;
    } else if (l.kind == "slack") {
      // A slack key is a solution fingerprint, so it is read as hex.
      ok = std::sscanf(row.c_str(), "slack %llx %llx %d %d", &level, &key, &l.slack.won, &l.slack.tried) == 4;
    }
    if (!ok) continue;
    l.level = level;
    l.key = key;
    slot(l.kind, l.level, l.key) = l;
    ++count;
  }
  return count;
}

// Writes rows in insertion order, using the same layouts that parse reads. Solver seconds keep one
// decimal, so a round trip rounds them. Lines come only from parse and the put methods, so the
// else branch covers slack.
std::string DifficultyFigures::format() const {
  std::string out =
      "# Figures measured by level-difficulty, filed under fingerprints of the level file\n"
      "# (and of the solution's keys for the slack); it reuses them while those bytes stay the same.\n";
  char row[160];
  for (const Line& l : lines_) {
    if (l.kind == "random") {
      std::snprintf(row, sizeof row, "random %016" PRIx64 " %" PRIu64 " %d\n", l.level, l.key, l.random.wins);
    } else if (l.kind == "solver") {
      std::snprintf(row, sizeof row, "solver %016" PRIx64 " %" PRIu64 " %d %lld %.1f\n", l.level, l.key,
                    l.solver.found ? 1 : 0, l.solver.frames, l.solver.seconds);
    } else {
      std::snprintf(row, sizeof row, "slack %016" PRIx64 " %016" PRIx64 " %d %d\n", l.level, l.key, l.slack.won,
                    l.slack.tried);
    }
    out += row;
  }
  return out;
}

// Linear search. Because slot keeps each (kind, level, key) unique, at most one line matches.
const DifficultyFigures::Line* DifficultyFigures::find(const std::string& kind, uint64_t level, uint64_t key) const {
  for (const Line& l : lines_)
    if (l.kind == kind && l.level == level && l.key == key) return &l;
  return nullptr;
}

DifficultyFigures::Line* DifficultyFigures::find(const std::string& kind, uint64_t level, uint64_t key) {
  for (Line& l : lines_)
    if (l.kind == kind && l.level == level && l.key == key) return &l;
  return nullptr;
}

// Returns the existing line or appends an empty one. The reference can be invalidated by a later
// append to lines_, so do not hold it across calls.
DifficultyFigures::Line& DifficultyFigures::slot(const std::string& kind, uint64_t level, uint64_t key) {
  if (Line* l = find(kind, level, key)) return *l;
  lines_.push_back(Line{kind, level, key, {}, {}, {}});
  return lines_.back();
}

// The try count is part of the key, so figures for different try counts are kept apart; out is
// left untouched when nothing is found.
bool DifficultyFigures::findRandom(uint64_t level, int tries, RandomFigure& out) const {
  const Line* l = find("random", level, static_cast<uint64_t>(tries));
  if (l != nullptr) out = l->random;
  return l != nullptr;
}

bool DifficultyFigures::findSolver(uint64_t level, long long budget, SolverFigure& out) const {
  const Line* l = find("solver", level, static_cast<uint64_t>(budget));
  if (l != nullptr) out = l->solver;
  return l != nullptr;
}

bool DifficultyFigures::findSlack(uint64_t level, uint64_t solution, SlackFigure& out) const {
  const Line* l = find("slack", level, solution);
  if (l != nullptr) out = l->slack;
  return l != nullptr;
}

// Replaces only the random figure; the line's other figures stay as they were.
void DifficultyFigures::putRandom(uint64_t level, int tries, const RandomFigure& f) {
  slot("random", level, static_cast<uint64_t>(tries)).random = f;
}

void DifficultyFigures::putSolver(uint64_t level, long long budget, const SolverFigure& f) {
  slot("solver", level, static_cast<uint64_t>(budget)).solver = f;
}

void DifficultyFigures::putSlack(uint64_t level, uint64_t solution, const SlackFigure& f) {
  slot("slack", level, solution).slack = f;
}

}  // namespace pw

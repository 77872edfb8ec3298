// SPDX-License-Identifier: MIT
// level-difficulty: measures how hard each level of the game is, three ways,
// and prints a Markdown table (the one in data/levels/README.md).
//   level-difficulty [--data DIR] [--solutions DIR] [--tries N] [--solver-frames N]
//                    [--solver-seconds S] [--first N] [--last N] [--figures FILE] [--cheap]
// Per level, played on its own:
// - random: how many of N seeded random key scripts (cheap_policies.h) win
//   within their 1,500 frames;
// - solver: how much the solver (default options) simulates before its first
//   win, in frames (machine-independent; the search gives up after
//   --solver-frames) and seconds;
// - slack: the share of +-1..3 frame shifts of the committed solution's
//   segment boundaries that still win, its last keys held a second longer.
// Each measure ranks the levels (ties share their mean rank); the mean of the
// three ranks orders them by difficulty, and the table ends with Spearman's
// rank correlation of that order with the level number.
// --figures FILE reuses the figures kept there for levels (and solutions)
// whose bytes have not changed, and files every new one there as it comes.
// --cheap instead lists, per level, every cheap policy (the guard's and the
// ones tried beyond it) that wins, alone or reached through the game, and the
// random scripts that win: what a level designer checks after each change.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cheap_policies.h"
#include "difficulty_figures.h"
#include "level/level_file.h"
#include "level/level_sequence.h"
#include "level_starts.h"
#include "number_argument.h"
#include "rank_correlation.h"
#include "solve_search.h"
#include "tool_output.h"
#include "util/regular_file.h"

namespace {

// A solver run measured against a clock does not repeat; at this budget the
// frame budget decides first, and the figure may be filed.
constexpr double kFileableSeconds = 1e9;
// Random scripts tried per level: each plays 1,500 frames.
constexpr int kMaxTries = 1000000;
// Frames the solver may simulate per level: hours of searching.
constexpr long long kMaxSolverFrames = 1'000'000'000;
// The figures file grows by a few lines per level and solution measured.
constexpr size_t kMaxFiguresBytes = 16 << 20;

struct Arguments {
  std::string data = "data";
  std::string solutions = "data/levels/solutions";
  int tries = 200;
  double solverSeconds = kFileableSeconds;
  long long solverFrames = 2000000;
  int first = 1;
  int last = 20;
  std::string figures;  // empty: measure everything, keep nothing
  bool cheap = false;
};

struct Figures {
  int level = 0;
  int randomWins = 0;
  bool solved = false;
  long long solverFrames = 0;
  double solverSeconds = 0.0;
  int shiftsTried = 0;
  int shiftsWon = 0;
  double slack() const { return shiftsTried > 0 ? static_cast<double>(shiftsWon) / shiftsTried : 0.0; }
};

int usage() {
  std::fprintf(
      stderr,
      "usage: level-difficulty [--data DIR] [--solutions DIR] [--tries N] [--solver-frames N] [--solver-seconds S] "
      "[--first N] [--last N] [--figures FILE] [--cheap]\n");
  return 2;
}

bool parseArguments(int argc, char** argv, Arguments& a) {
  if (argc > 1 && std::strcmp(argv[argc - 1], "--cheap") == 0) {
    a.cheap = true;
    --argc;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const char* value = argv[i + 1];
    if (arg == "--data") {
      a.data = value;
    } else if (arg == "--solutions") {
      a.solutions = value;
    } else if (arg == "--tries" && pw::parseWholeNumber(value, 1, kMaxTries, a.tries)) {
    } else if (arg == "--solver-frames" && pw::parseWholeNumber(value, 1LL, kMaxSolverFrames, a.solverFrames)) {
    } else if (arg == "--solver-seconds" && pw::parsePositiveNumber(value, kFileableSeconds, a.solverSeconds)) {
    } else if (arg == "--figures") {
      a.figures = value;
    } else if (arg == "--first" && pw::parseWholeNumber(value, 1, pw::kNumberedLevels, a.first)) {
    } else if (arg == "--last" && pw::parseWholeNumber(value, 1, pw::kNumberedLevels, a.last)) {
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && a.first >= 1 && a.first <= a.last && a.last <= pw::kNumberedLevels;
}

int countRandomWins(const pw::StartState& start, int tries) {
  int wins = 0;
  for (int seed = 1; seed <= tries; ++seed) {
    const auto script = pw::randomScript(static_cast<uint32_t>(seed), pw::kCheapPolicyFrames);
    if (pw::firstWinFrame(start, script, pw::kCheapPolicyFrames) > 0) ++wins;
  }
  return wins;
}

// A solution may coast a few frames past its end before the win registers.
constexpr long long kCoastFrames = 5;

long long totalFrames(const std::vector<pw::ScriptSegment>& script) {
  long long total = 0;
  for (const pw::ScriptSegment& s : script) total += s.frames;
  return total;
}

// Solutions end on the frame that reaches the goal; a shifted one may get
// there a few frames later. Its last keys stay held this much longer, so the
// slack measures the timing of the boundaries, not the moment of arrival.
constexpr int32_t kSlackRunOnFrames = 60;
// Slack figures filed before the run-on was added are not reused.
constexpr uint64_t kSlackRule = 0x52756e4f6e3630ull;

void measureSlack(const pw::StartState& start, const std::vector<pw::ScriptSegment>& solution, Figures& f) {
  for (size_t i = 0; i + 1 < solution.size(); ++i) {
    for (int32_t shift : {-3, -2, -1, 1, 2, 3}) {
      std::vector<pw::ScriptSegment> moved = solution;
      moved[i].frames += shift;
      moved[i + 1].frames -= shift;
      if (moved[i].frames <= 0 || moved[i + 1].frames <= 0) continue;
      moved.back().frames += kSlackRunOnFrames;
      ++f.shiftsTried;
      if (pw::firstWinFrame(start, moved, totalFrames(moved) + kCoastFrames) > 0) ++f.shiftsWon;
    }
  }
}

// The bytes of a file no larger than maxBytes; false with a message on stderr.
bool fileBytes(const std::string& path, size_t maxBytes, std::string& out) {
  const pw::FileReadResult read = pw::readRegularFile(path.c_str(), maxBytes, out);
  if (!read.ok) std::fprintf(stderr, "level-difficulty: %s: %s\n", path.c_str(), read.reason);
  return read.ok;
}

// Measures what `known` lacks and files it there.
bool measure(const Arguments& a, int level, pw::DifficultyFigures& known, Figures& f) {
  f.level = level;
  pw::StartState start;
  std::string error;
  const std::string path = a.data + "/" + pw::levelFileNameOf(level);
  if (!pw::standaloneStart(path, a.data, start, error)) {
    std::fprintf(stderr, "level-difficulty: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::string levelBytes;
  if (!fileBytes(path, pw::kLevelFileSize, levelBytes)) return false;
  const uint64_t levelPrint = pw::fingerprint(levelBytes);

  pw::RandomFigure random;
  if (!known.findRandom(levelPrint, a.tries, random)) {
    random.wins = countRandomWins(start, a.tries);
    known.putRandom(levelPrint, a.tries, random);
  }
  f.randomWins = random.wins;

  pw::SolverFigure solver;
  // A figure measured against a clock does not repeat: only frame budgets are filed.
  const bool fileable = a.solverSeconds >= kFileableSeconds;
  if (!fileable || !known.findSolver(levelPrint, a.solverFrames, solver)) {
    pw::SolveOptions options;
    options.seconds = a.solverSeconds;
    options.frameBudget = a.solverFrames;
    options.roundsAfterFound = 0;
    const pw::SolveResult solved = pw::solveLevel({&start}, options);
    solver.found = solved.found;
    solver.frames = solved.found ? solved.firstWinFramesSimulated : solved.framesSimulated;
    solver.seconds = solved.found ? solved.firstWinSeconds : solved.seconds;
    if (fileable) known.putSolver(levelPrint, a.solverFrames, solver);
  }
  f.solved = solver.found;
  f.solverFrames = solver.frames;
  f.solverSeconds = solver.seconds;

  std::vector<pw::ScriptSegment> solution;
  if (!pw::readScriptFile(a.solutions + "/" + pw::solutionFileName(level), solution, error)) {
    std::fprintf(stderr, "level-difficulty: %s\n", error.c_str());
    return false;
  }
  const uint64_t solutionPrint = pw::scriptFingerprint(solution) ^ kSlackRule;
  pw::SlackFigure slack;
  if (!known.findSlack(levelPrint, solutionPrint, slack)) {
    measureSlack(start, solution, f);
    known.putSlack(levelPrint, solutionPrint, pw::SlackFigure{f.shiftsWon, f.shiftsTried});
  } else {
    f.shiftsWon = slack.won;
    f.shiftsTried = slack.tried;
  }
  return true;
}

void printTable(const Arguments& a, const std::vector<Figures>& all) {
  // Harder is larger in every measure: fewer random wins, more solver work
  // (an unsolved level beyond every solved one), less slack.
  std::vector<double> random, solver, slack, number;
  for (const Figures& f : all) {
    random.push_back(-f.randomWins);
    solver.push_back(f.solved ? static_cast<double>(f.solverFrames) : 1e18);
    slack.push_back(-f.slack());
    number.push_back(f.level);
  }
  const std::vector<double> r1 = pw::ranks(random), r2 = pw::ranks(solver), r3 = pw::ranks(slack);
  std::vector<double> combined;
  for (size_t i = 0; i < all.size(); ++i) combined.push_back((r1[i] + r2[i] + r3[i]) / 3.0);
  const std::vector<double> difficulty = pw::ranks(combined);

  std::printf(
      "| Level | Name | Random wins (of %d) | Solver: frames to first win | Solver: seconds | Slack | "
      "Difficulty rank |\n",
      a.tries);
  std::printf("|---|---|---|---|---|---|---|\n");
  for (size_t i = 0; i < all.size(); ++i) {
    const Figures& f = all[i];
    char solverFrames[32];
    if (f.solved) {
      std::snprintf(solverFrames, sizeof solverFrames, "%lld", f.solverFrames);
    } else {
      std::snprintf(solverFrames, sizeof solverFrames, "none in %lld", f.solverFrames);
    }
    std::printf("| %d | %s | %d | %s | %.1f | %.0f %% (%d of %d) | %g |\n", f.level, pw::levelName(f.level - 1),
                f.randomWins, solverFrames, f.solverSeconds, 100.0 * f.slack(), f.shiftsWon, f.shiftsTried,
                difficulty[i]);
  }
  std::printf("\nSpearman rank correlation of difficulty with the level number: %.2f\n",
              pw::spearman(number, difficulty));
}

// Prints what wins each level cheaply; returns how many did.
int listCheapWins(const Arguments& a) {
  std::vector<pw::StartState> chained;
  std::string error;
  if (!pw::chainedStarts(a.last, a.data, a.solutions, chained, error))
    std::fprintf(stderr, "level-difficulty: only alone: %s\n", error.c_str());
  std::vector<pw::CheapPolicy> policies = pw::guardPolicies();
  const size_t guardCount = policies.size();
  for (const pw::CheapPolicy& p : pw::extraPolicies()) policies.push_back(p);
  int found = 0;
  for (int level = a.first; level <= a.last; ++level) {
    pw::StartState alone;
    const std::string path = a.data + "/" + pw::levelFileNameOf(level);
    if (!pw::standaloneStart(path, a.data, alone, error)) {
      std::fprintf(stderr, "level-difficulty: %s: %s\n", path.c_str(), error.c_str());
      return -1;
    }
    std::vector<const pw::StartState*> starts{&alone};
    if (static_cast<int>(chained.size()) >= level) starts.push_back(&chained[static_cast<size_t>(level - 1)]);
    for (size_t i = 0; i < policies.size(); ++i) {
      for (size_t s = 0; s < starts.size(); ++s) {
        const long long win = pw::firstWinFrame(*starts[s], policies[i].script, pw::kCheapPolicyFrames);
        if (win == 0) continue;
        ++found;
        std::printf("Level%d: '%s' (%s) wins %s in %lld frames\n", level, policies[i].name.c_str(),
                    i < guardCount ? "guard" : "beyond the guard", s == 0 ? "alone" : "through the game", win);
      }
    }
    for (int seed = 1; seed <= a.tries; ++seed) {
      const long long win = pw::firstWinFrame(
          alone, pw::randomScript(static_cast<uint32_t>(seed), pw::kCheapPolicyFrames), pw::kCheapPolicyFrames);
      if (win > 0) std::printf("Level%d: random script %d wins alone in %lld frames\n", level, seed, win);
    }
    std::fflush(stdout);
  }
  return found;
}

// The figures filed so far; a missing file is an empty one.
bool readFigures(const std::string& path, pw::DifficultyFigures& known) {
  std::string text;
  const pw::FileReadResult read = pw::readRegularFile(path.c_str(), kMaxFiguresBytes, text);
  if (!read.ok && read.error != ENOENT) {
    std::fprintf(stderr, "level-difficulty: %s: %s\n", path.c_str(), read.reason);
    return false;
  }
  known.parse(text);
  return true;
}

int run(int argc, char** argv) {
  Arguments a;
  if (!parseArguments(argc, argv, a)) return usage();
  if (a.cheap) return listCheapWins(a) == 0 ? 0 : 1;
  pw::DifficultyFigures known;
  if (!a.figures.empty() && (!pw::outputPathUsable("level-difficulty", a.figures) || !readFigures(a.figures, known)))
    return 1;
  std::vector<Figures> all;
  for (int level = a.first; level <= a.last; ++level) {
    Figures f;
    if (!measure(a, level, known, f)) return 1;
    if (!a.figures.empty() && !pw::writeToolFile("level-difficulty", a.figures, known.format())) return 1;
    std::fprintf(stderr, "level %d: random %d/%d, solver %s %lld frames %.1f s, slack %d/%d\n", level, f.randomWins,
                 a.tries, f.solved ? "won after" : "none in", f.solverFrames, f.solverSeconds, f.shiftsWon,
                 f.shiftsTried);
    all.push_back(f);
  }
  printTable(a, all);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return pw::finishStandardOutput("level-difficulty", run(argc, argv)); }

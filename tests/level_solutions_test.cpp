// SPDX-License-Identifier: MIT
// Every committed level is beatable: its solution, replayed by the real
// headless runner, wins it. Joined in order after a key press on the title
// screen, the solutions play the whole game back to the title screen. (That
// cheap play does not win is level_guard_test's part.)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "level_files.h"
#include "level_image.h"
#include "level_starts.h"
#include "scratch_directory.h"

namespace pw {
namespace {

using namespace levels;

struct FrameLine {
  int level = -1;
  int playing = -1;
  int alive = -1;
};

std::vector<FrameLine> framesOf(const std::string& output) {
  std::vector<FrameLine> frames;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    FrameLine f;
    long long n = 0;
    if (std::sscanf(line.c_str(), "frame=%lld level=%d playing=%d alive=%d", &n, &f.level, &f.playing, &f.alive) == 4)
      frames.push_back(f);
  }
  return frames;
}

std::vector<FrameLine> simulate(const std::string& arguments) {
  const CommandRun run = runCommand(quoted(PLENKWISE_SIM) + " --data " + quoted(dataDir()) + " " + arguments);
  EXPECT_EQ(run.exitCode, 0) << arguments;
  return framesOf(run.out);
}

// Frames a solution may coast on after its script ends.
constexpr long long kCoastFrames = 5;

long long scriptFrames(const std::string& path) {
  long long total = 0;
  std::istringstream lines(slurp(path));
  for (std::string line; std::getline(lines, line);) {
    long long n = 0;
    if (!line.empty() && line[0] != '#' && std::sscanf(line.c_str(), "%lld", &n) == 1) total += n;
  }
  return total;
}

// Plays one level on its own with a script (a death restarts that same
// level); a win is the level count moving on to 1.
bool scriptWins(const std::string& name, const std::string& script, long long extraFrames = 0) {
  std::string frames;
  if (extraFrames > 0) frames = " --frames " + std::to_string(scriptFrames(script) + extraFrames);
  for (const FrameLine& f : simulate("--level " + quoted(levelPath(name)) + " --input " + quoted(script) + frames))
    if (f.level == 1) return true;
  return false;
}

std::vector<std::string> levelsWithSources() {
  std::vector<std::string> names;
  for (const std::string& name : sequence())
    if (exists(sourcePath(name))) names.push_back(name);
  return names;
}

TEST(LevelSolutionsTest, EveryLevelIsWonByItsSolution) {
  for (const std::string& name : levelsWithSources()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(exists(solutionPath(name))) << "unproven: solve it into " << solutionPath(name);
    // A solution ends about when the body crosses the goal, so that joined to
    // the next one the next level starts on (or near) its own first frame;
    // the win may register in the few frames after, the body coasting on
    // with no key held.
    EXPECT_TRUE(scriptWins(name, solutionPath(name), kCoastFrames))
        << solutionPath(name) << " does not win " << levelPath(name);
  }
}

// A key on the title screen, then the solutions one after another, the
// closing level's too when withEnd. False when a level or solution is missing.
bool joinedSolutions(std::string& script, bool withEnd) {
  script = "1 D\n";
  for (const std::string& name : sequence()) {
    if (!exists(levelPath(name)) || !exists(solutionPath(name))) return false;
    if (withEnd || name != "end") script += slurp(solutionPath(name));
  }
  return true;
}

std::vector<FrameLine> simulateScript(const std::string& script) {
  ScratchDirectory dir;
  const std::string path = dir.file("script.txt");
  std::ofstream(path) << script;
  return simulate("--input " + quoted(path));
}

TEST(LevelSolutionsTest, SolutionsJoinedPlayTheWholeGame) {
  const std::vector<std::string> names = sequence();
  std::string script;
  if (!joinedSolutions(script, true)) GTEST_SKIP() << "the game is not complete yet";
  // A solution may end on the frame that crosses the goal; the win registers
  // on the next frame. After the last level that frame is on the title screen.
  const auto frames = simulateScript(script + "2 -\n");
  ASSERT_FALSE(frames.empty());

  // The levels come one after another, each reached alive, and the closing
  // level's win returns to the title screen, where the run ends.
  int highest = 0;
  bool backOnTitle = false;
  for (const FrameLine& f : frames) {
    if (f.playing == 1 && f.level > highest) {
      EXPECT_EQ(f.level, highest + 1) << "a level was skipped";
      highest = f.level;
    }
    if (highest == 20 && f.playing == 0) backOnTitle = true;
  }
  EXPECT_EQ(highest, 20) << "the run stopped in " << names[static_cast<size_t>(highest)];
  EXPECT_TRUE(backOnTitle);
  EXPECT_EQ(frames.back().playing, 0);
}

// A player holding D into the closing level's goal: the held key's re-mapped
// press after every frame, and its auto-repeats, are not new presses, so the
// title screen comes back and stays until a key is pressed again.
TEST(LevelSolutionsTest, AKeyHeldIntoTheClosingGoalEndsOnTheTitle) {
  std::string script;
  if (!joinedSolutions(script, false)) GTEST_SKIP() << "the game is not complete yet";
  // The closing level walked right into the goal and on, D pressed anew at
  // its start, so that press is the last event the loop has.
  const auto frames = simulateScript(script + "1 -\n900 D\n");
  ASSERT_FALSE(frames.empty());
  size_t backOnTitle = 0;
  for (size_t i = 1; i < frames.size() && backOnTitle == 0; ++i)
    if (frames[i - 1].level == 20 && frames[i].playing == 0) backOnTitle = i;
  ASSERT_NE(backOnTitle, 0u) << "the closing level was not won with D held";
  ASSERT_LT(backOnTitle + 60, frames.size()) << "too few frames after the win to tell";
  for (size_t i = backOnTitle; i < frames.size(); ++i)
    ASSERT_EQ(frames[i].playing, 0) << "play restarted at frame " << i + 1;
}

// A solution that no longer wins stops the chained starts with a reason, and
// none of the starts it never reached is handed out (the difficulty tool
// played those and crashed).
TEST(LevelSolutionsTest, ChainedStartsStopAtASolutionThatNoLongerWins) {
  const ScratchDirectory solutions;
  for (const char* name : {"Level1.txt", "Level2.txt"}) {
    std::ofstream(solutions.file(name)) << "1 -\n";  // stands still: wins nothing
  }
  std::vector<StartState> starts;
  std::string error;
  EXPECT_FALSE(chainedStarts(3, dataDir(), solutions.path(), starts, error));
  EXPECT_NE(error.find("level 1 no longer wins"), std::string::npos) << error;
  EXPECT_TRUE(starts.empty());

  std::vector<StartState> missing;
  EXPECT_FALSE(chainedStarts(3, dataDir(), solutions.path() + "/none", missing, error));
  EXPECT_TRUE(missing.empty());
}

}  // namespace
}  // namespace pw

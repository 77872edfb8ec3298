// SPDX-License-Identifier: MIT
// Re-timing keeps a solution that still wins, cuts it to end on the frame
// that reaches the goal (so nothing of it plays into the next level), mends a
// small slip of timing, and says so when nothing small mends it.

#include <gtest/gtest.h>

#include "level_files.h"
#include "solution_timing.h"

namespace pw {
namespace {

using namespace levels;

long long frames(const std::vector<ScriptSegment>& s) {
  long long n = 0;
  for (const ScriptSegment& seg : s) n += seg.frames;
  return n;
}

class SolutionTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(standaloneStart(levelPath("Level1"), dataDir(), alone_, error)) << error;
    ASSERT_TRUE(chainedStart(1, dataDir(), dataDir() + "/levels/solutions", chained_, error)) << error;
    ASSERT_TRUE(readScriptFile(solutionPath("Level1"), solution_, error)) << error;
  }
  StartState alone_, chained_;
  std::vector<ScriptSegment> solution_;
};

TEST_F(SolutionTiming, AWinningSolutionIsCutToItsGoalFrame) {
  const long long goal = goalFrame(chained_, solution_);
  ASSERT_GT(goal, 0);
  std::vector<ScriptSegment> longer = solution_;
  longer.push_back(ScriptSegment{40, 2});  // walking on into the next level
  const Retimed r = retime(alone_, chained_, longer, 3);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(frames(r.script), goal);
  EXPECT_EQ(goalFrame(chained_, r.script), goal);
  EXPECT_NE(r.how.find("cut"), std::string::npos) << r.how;

  const Retimed again = retime(alone_, chained_, r.script, 3);
  ASSERT_TRUE(again.ok);
  EXPECT_FALSE(again.changed) << again.how;
}

TEST_F(SolutionTiming, ASlipIsMendedAndAHopelessScriptIsNot) {
  // Cut a few frames short of the goal: the body stops short in the chain.
  const long long goal = goalFrame(chained_, solution_);
  const std::vector<ScriptSegment> early = firstFrames(solution_, goal - 2);
  ASSERT_EQ(goalFrame(chained_, early), 0);
  const Retimed r = retime(alone_, chained_, early, 3);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.changed);
  EXPECT_GT(goalFrame(chained_, r.script), 0);
  EXPECT_GT(winsBoth(alone_, chained_, r.script), 0);

  const Retimed none = retime(alone_, chained_, {{300, 0}}, 3);
  EXPECT_FALSE(none.ok);
}

TEST(SolutionText, KeepsTheWayAndReplacesTheFigures) {
  const std::string old =
      "# Wins data/Level4.lev in 500 frames (8.33 s at 60 fps), alone and after the earlier levels. Written by hand:\n"
      "# walk the bridge.\n"
      "# Re-timed for its way in through the game: segment 1 3 -> 4 frames.\n"
      "# Replay: plenkwise-sim --level data/Level4.lev --data DIR --input THIS\n"
      "400 D\n100 DW\n";
  EXPECT_EQ(solutionText(4, {{400, 2}, {98, 6}}, old, "cut to end on the frame that reaches the goal"),
            "# Wins data/Level4.lev in 498 frames (8.30 s at 60 fps), alone and after the earlier levels. Written by "
            "hand:\n"
            "# walk the bridge.\n"
            "# Re-timed for its way in through the game: cut to end on the frame that reaches the goal.\n"
            "# Replay: plenkwise-sim --level data/Level4.lev --data DIR --input THIS\n"
            "400 D\n98 DW\n");
  EXPECT_EQ(firstFrames({{10, 2}, {5, 4}, {7, 0}}, 12).size(), 2u);
  EXPECT_EQ(firstFrames({{10, 2}, {5, 4}, {7, 0}}, 12).back().frames, 2);
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
// No level after the first falls to a cheap way of playing it: the guard's
// fixed rhythms (holding D, hopping at a steady beat, walking and waiting,
// the same leftward) never win, neither with the level loaded on its own nor
// reached through the whole game after the earlier levels' solutions, and
// seeded random key scripts almost never do.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cheap_policies.h"
#include "level_files.h"
#include "level_starts.h"

namespace pw {
namespace {

using namespace levels;

constexpr int kLastLevel = 20;

// Both ways into every level, made once per test program.
class LevelGuard : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    alone_ = new std::vector<StartState>(kLastLevel);
    chained_ = new std::vector<StartState>();
    for (int level = 1; level <= kLastLevel; ++level) {
      std::string error;
      const std::string path = dataDir() + "/" + levelFileNameOf(level);
      ASSERT_TRUE(standaloneStart(path, dataDir(), (*alone_)[level - 1], error)) << error;
    }
    std::string error;
    ASSERT_TRUE(chainedStarts(kLastLevel, dataDir(), dataDir() + "/levels/solutions", *chained_, error)) << error;
  }
  static void TearDownTestSuite() {
    delete alone_;
    delete chained_;
  }
  static const StartState& alone(int level) { return (*alone_)[level - 1]; }
  static const StartState& chained(int level) { return (*chained_)[level - 1]; }

  static std::vector<StartState>* alone_;
  static std::vector<StartState>* chained_;
};

std::vector<StartState>* LevelGuard::alone_ = nullptr;
std::vector<StartState>* LevelGuard::chained_ = nullptr;

// Shortcuts known to be open, waiting for their level's redesign. Each must
// still win as listed, so that fixing one (or a new one appearing) shows.
struct OpenShortcut {
  int level;
  const char* policy;
  bool alone;    // wins the level played alone
  bool chained;  // wins it reached through the game
};
// None is open today; list one here (and say why) when a level is knowingly
// shipped with a shortcut.
constexpr std::array<OpenShortcut, 0> kOpenShortcuts{};

const OpenShortcut* openShortcut(int level, const std::string& policy) {
  for (const OpenShortcut& open : kOpenShortcuts)
    if (open.level == level && policy == open.policy) return &open;
  return nullptr;
}

TEST_P(LevelGuard, CheapPoliciesDoNotWin) {
  const int level = GetParam();
  for (const CheapPolicy& policy : guardPolicies()) {
    const OpenShortcut* open = openShortcut(level, policy.name);
    EXPECT_EQ(firstWinFrame(alone(level), policy.script, kCheapPolicyFrames) > 0, open != nullptr && open->alone)
        << "'" << policy.name << "' and Level" << level << " played alone";
    EXPECT_EQ(firstWinFrame(chained(level), policy.script, kCheapPolicyFrames) > 0, open != nullptr && open->chained)
        << "'" << policy.name << "' and Level" << level << " reached through the game";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAfterTheFirst, LevelGuard, ::testing::Range(2, kLastLevel + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

// The policies are what the guard claims to try, and the random scripts are
// the same for a seed.
TEST(CheapPolicies, CoverTheGuardsRhythmsAndRandomScriptsRepeat) {
  std::vector<CheapPolicy> policies = guardPolicies();
  for (const CheapPolicy& p : extraPolicies()) policies.push_back(p);
  std::vector<std::string> names;
  for (const CheapPolicy& p : policies) {
    names.push_back(p.name);
    long long frames = 0;
    for (const ScriptSegment& s : p.script) frames += s.frames;
    EXPECT_EQ(frames, kCheapPolicyFrames) << p.name;
  }
  for (const char* expected : {"hold D", "hold DW", "D, W tap 3 every 10", "D, W tap 3 every 60", "D 30, wait 30",
                               "DW 30, wait 30", "hold A", "A, W tap 3 every 25", "AW 30, wait 30"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

  const auto a = randomScript(7, kCheapPolicyFrames), b = randomScript(7, kCheapPolicyFrames),
             c = randomScript(8, kCheapPolicyFrames);
  EXPECT_EQ(formatScript(a), formatScript(b));
  EXPECT_NE(formatScript(a), formatScript(c));
  long long rightward = 0, leftward = 0;
  for (uint32_t seed = 1; seed <= 50; ++seed)
    for (const ScriptSegment& s : randomScript(seed, kCheapPolicyFrames)) {
      if (s.held & 2) rightward += s.frames;  // D
      if (s.held & 1) leftward += s.frames;   // A
    }
  EXPECT_GT(rightward, 2 * leftward) << "random players lean right";
}

// Over the whole set, at most one random script in a hundred wins.
TEST(RandomScripts, RarelyWinAnyLevel) {
  constexpr int kTriesPerLevel = 20;
  int tries = 0, wins = 0;
  std::string won;
  for (int level = 2; level <= kLastLevel; ++level) {
    StartState start;
    std::string error;
    ASSERT_TRUE(standaloneStart(dataDir() + "/" + levelFileNameOf(level), dataDir(), start, error)) << error;
    for (int seed = 1; seed <= kTriesPerLevel; ++seed, ++tries) {
      if (firstWinFrame(start, randomScript(static_cast<uint32_t>(seed), kCheapPolicyFrames), kCheapPolicyFrames) > 0) {
        ++wins;
        won += " Level" + std::to_string(level) + "/seed " + std::to_string(seed);
      }
    }
  }
  EXPECT_LE(wins * 100, tries) << wins << " of " << tries << " random scripts win:" << won;
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
// The difficulty table orders levels by ranks and reports Spearman's rank
// correlation with the level number.

#include <gtest/gtest.h>

#include <vector>

#include "rank_correlation.h"

namespace pw {
namespace {

TEST(Ranks, CountFromOneAndShareTies) {
  struct Case {
    std::vector<double> values;
    std::vector<double> expected;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{5.0}, {1.0}},
      {{30.0, 10.0, 20.0}, {3.0, 1.0, 2.0}},
      {{1.0, 2.0, 2.0, 3.0}, {1.0, 2.5, 2.5, 4.0}},
      {{-7.0, -7.0, -7.0}, {2.0, 2.0, 2.0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ranks(c.values), c.expected);
}

TEST(Spearman, MeasuresHowWellTheOrderRises) {
  const std::vector<double> number = {1, 2, 3, 4, 5};
  struct Case {
    std::vector<double> difficulty;
    double expected;
  };
  const std::vector<Case> cases = {
      {{10, 20, 30, 40, 50}, 1.0},  {{1, 4, 9, 16, 1000}, 1.0},  // only the order counts
      {{50, 40, 30, 20, 10}, -1.0}, {{3, 3, 3, 3, 3}, 0.0},      // no order at all
      {{2, 1, 3, 4, 5}, 0.9},                                    // one swap of neighbours: 1 - 6*2/(5*24)
  };
  for (const Case& c : cases) EXPECT_NEAR(spearman(number, c.difficulty), c.expected, 1e-12);
}

}  // namespace
}  // namespace pw

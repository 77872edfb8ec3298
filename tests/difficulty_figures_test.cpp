// SPDX-License-Identifier: MIT
// level-difficulty reuses a figure only while the bytes it was measured on
// (and its settings) are the same, so a changed level is measured again.

#include <gtest/gtest.h>

#include "difficulty_figures.h"

namespace pw {
namespace {

// Four figures go through format and parse. Each is found again only under the exact fingerprint
// and setting it was stored with.
TEST(DifficultyFigures, SurviveTheirFileAndAreFiledUnderWhatTheyMeasured) {
  DifficultyFigures kept;
  kept.putRandom(0xabc, 100, RandomFigure{3});
  kept.putSolver(0xabc, 1500000, SolverFigure{true, 123456, 42.5});
  kept.putSolver(0xdef, 1500000, SolverFigure{false, 1500123, 300.0});
  kept.putSlack(0xabc, 0x77, SlackFigure{30, 42});

  DifficultyFigures read;
  // parse returns the number of lines it accepted.
  ASSERT_EQ(read.parse(kept.format()), 4);
  RandomFigure random;
  SolverFigure solver;
  SlackFigure slack;
  ASSERT_TRUE(read.findRandom(0xabc, 100, random));
  EXPECT_EQ(random.wins, 3);
  ASSERT_TRUE(read.findSolver(0xabc, 1500000, solver));
  EXPECT_TRUE(solver.found);
  EXPECT_EQ(solver.frames, 123456);
  EXPECT_DOUBLE_EQ(solver.seconds, 42.5);
  ASSERT_TRUE(read.findSolver(0xdef, 1500000, solver));
  EXPECT_FALSE(solver.found);
  EXPECT_EQ(solver.frames, 1500123);
  ASSERT_TRUE(read.findSlack(0xabc, 0x77, slack));
  EXPECT_EQ(slack.won, 30);
  EXPECT_EQ(slack.tried, 42);

  // Another level, other settings or another solution: nothing to reuse.
  EXPECT_FALSE(read.findRandom(0xabd, 100, random));
  EXPECT_FALSE(read.findRandom(0xabc, 200, random));
  EXPECT_FALSE(read.findSolver(0xabc, 2000000, solver));
  EXPECT_FALSE(read.findSlack(0xabc, 0x78, slack));
  EXPECT_FALSE(read.findSlack(0xdef, 0x77, slack));
}

TEST(DifficultyFigures, ANewFigureReplacesTheOldAndBrokenLinesAreSkipped) {
  DifficultyFigures f;
  // Only the complete random line and the complete slack line are accepted, giving 2. The comment,
  // the blank line, the random line with a bad fingerprint and missing field, the short solver
  // line and the unknown "bogus" line are all skipped.
  EXPECT_EQ(f.parse("# comment\nrandom 00000000000000aa 100 5\nrandom zz 100\nsolver 00000000000000aa\n\n"
                    "bogus 1 2 3\nslack 00000000000000aa 00000000000000bb 1 2\n"),
            2);
  // Storing under an existing key replaces the old figure rather than adding one, so the
  // reformatted text still parses to 2.
  f.putRandom(0xaa, 100, RandomFigure{7});
  RandomFigure random;
  ASSERT_TRUE(f.findRandom(0xaa, 100, random));
  EXPECT_EQ(random.wins, 7);
  DifficultyFigures again;
  EXPECT_EQ(again.parse(f.format()), 2) << f.format();
}

TEST(DifficultyFigures, FingerprintsTellScriptsApartByKeysAndFrames) {
  // a and e are equal. b and c each differ from a in one field of the second segment, and d has a
  // single segment.
  const std::vector<ScriptSegment> a = {{10, 2}, {5, 6}}, b = {{10, 2}, {5, 4}}, c = {{10, 2}, {6, 6}}, d = {{105, 2}},
                                   e = {{10, 2}, {5, 6}};
  EXPECT_EQ(scriptFingerprint(a), scriptFingerprint(e));
  EXPECT_NE(scriptFingerprint(a), scriptFingerprint(b));
  EXPECT_NE(scriptFingerprint(a), scriptFingerprint(c));
  EXPECT_NE(scriptFingerprint(a), scriptFingerprint(d));
  EXPECT_NE(fingerprint("Level1"), fingerprint("Level2"));
  // This pins the empty string's fingerprint to a fixed value, so any change to the hash shows up
  // here.
  EXPECT_EQ(fingerprint(""), 14695981039346656037ull);
}

}  // namespace
}  // namespace pw

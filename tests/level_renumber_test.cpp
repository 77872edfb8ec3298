// SPDX-License-Identifier: MIT
// Renumbering the levels moves everything that knows a level by its number,
// in one step and without a swap undoing itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "level_files.h"
#include "level_renumber.h"
#include "miniature_checkout.h"
#include "scratch_directory.h"

namespace pw {
namespace {

using levels::slurp;

// Old numbers in new order: 1..20 with 3 and 4 swapped and 18 -> 19 -> 20 -> 18.
const char* const kOrder = "1,2,4,3,5,6,7,8,9,10,11,12,13,14,15,16,17,20,18,19";

// Returns the table indexed by old level number. It stays EXPECT rather than ASSERT because a
// gtest ASSERT cannot be used in a function that returns a value, so a failed parse is recorded
// and the caller gets whatever the parser left.
std::vector<int> order() {
  std::vector<int> oldToNew;
  std::string error;
  EXPECT_TRUE(parseLevelOrder(kOrder, oldToNew, error)) << error;
  return oldToNew;
}

TEST(LevelRenumber, TheOrderNamesEachLevelOnce) {
  const std::vector<int> o = order();
  // There are 21 entries for 20 levels because the table is indexed by old number starting at 1.
  ASSERT_EQ(o.size(), 21u);
  // kOrder holds old 4 in position 3, so old 3 maps to new 4 and old 4 to new 3. Positions 18, 19
  // and 20 hold 20, 18 and 19, so old 18 maps to new 19 and old 20 maps to new 18.
  EXPECT_EQ(o[3], 4);
  EXPECT_EQ(o[4], 3);
  EXPECT_EQ(o[18], 19);
  EXPECT_EQ(o[20], 18);
  struct Case {
    const char* text;
    const char* complaint;
  };
  // Each text must be rejected, and the error must contain the complaint fragment. A short list
  // reports its count ("not 3"), and empty text counts as 0 entries. The numbers 0, 21 and x are
  // quoted back, and both a repeated 1 and a 21st entry that repeats 1 are reported as named
  // twice.
  const Case bad[] = {
      {"1,2,3", "not 3"},
      {"1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19", "named twice"},
      {"0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", "'0'"},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,21", "'21'"},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,x", "'x'"},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,1", "named twice"},
      {"", "not 0"},
  };
  for (const Case& c : bad) {
    std::vector<int> o2;
    std::string error;
    EXPECT_FALSE(parseLevelOrder(c.text, o2, error)) << c.text;
    // Only a fragment is matched, so the wording around it can change without failing the test.
    EXPECT_NE(error.find(c.complaint), std::string::npos) << c.text << ": " << error;
  }
}

// Each mention is mapped once through the order, so the 18 -> 19 -> 20 -> 18 cycle does not
// cascade: "Level 18" becomes 19, but "Level19" becomes 20 and not 20 then 18.
TEST(LevelRenumber, MentionsFollowTheirLevels) {
  const std::vector<int> o = order();
  struct Case {
    const char* in;
    const char* out;
  };
  // Both "Level 3" and "Level3.lev" forms move. Numbers outside 1..20 (0, 30, 123), the plural
  // "Levels 3-4" and a bare "Level" stay as written. The span `Level1.lev` .. `Level20.lev` is
  // kept even though Level20 alone would become Level18. A period after ".lev" does not stop the
  // next mention from being found.
  const Case cases[] = {
      {"Wins data/Level3.lev, then Level 4", "Wins data/Level4.lev, then Level 3"},
      {"Level 18 suits Level19 and Level20.", "Level 19 suits Level20 and Level18."},
      {"Level 1, Level10, Level 123, Levels 3-4", "Level 1, Level10, Level 123, Levels 3-4"},
      {"Level 30 and Level0 and Level", "Level 30 and Level0 and Level"},
      {"# Level 3: a title", "# Level 4: a title"},
      {"plays `data/Level1.lev` .. `data/Level20.lev`, then", "plays `data/Level1.lev` .. `data/Level20.lev`, then"},
      {"Level3.lev. Level4", "Level4.lev. Level3"},
  };
  for (const Case& c : cases) EXPECT_EQ(renumberMentions(c.in, o), c.out) << c.in;
}

// Both tables are renumbered and re-sorted by their first cell: the one under the "Level" header
// and the one after the blank line. Prose in a cell moves too: "like Level 4" becomes "like Level
// 3". Old 20's row becomes 18 and sorts ahead of old 18's, which is now 19.
TEST(LevelRenumber, TableRowsMoveAndAreSortedAgain) {
  const std::string table =
      "Level 3 is hard.\n"
      "| Level | Name |\n|---|---|\n"
      "| 2 | Two |\n| 3 | Three, like Level 4 |\n| 4 | Four |\n| 18 | Eighteen |\n| 20 | Twenty |\n"
      "\n| 3 | other table |\n| 4 | its four |\n";
  EXPECT_EQ(renumberMarkdown(table, order()),
            "Level 4 is hard.\n"
            "| Level | Name |\n|---|---|\n"
            "| 2 | Two |\n| 3 | Four |\n| 4 | Three, like Level 3 |\n| 18 | Twenty |\n| 19 | Eighteen |\n"
            "\n| 3 | its four |\n| 4 | other table |\n");
}

// The array has twenty level names plus "The End". After renumbering, new position n holds old
// level n's name: N4 precedes N3, and N20, N18 and N19 run in that order. "The End" stays last,
// and code after the array is left alone.
TEST(LevelRenumber, NameArrayAndShortcutListFollow) {
  std::string names = "const char* const kLevelNames[21] = {\n";
  for (int n = 1; n <= 20; ++n) names += "  \"N" + std::to_string(n) + "\",";
  names += " \"The End\",\n};\nconst char* other = \"x\";\n";
  std::string error;
  ASSERT_TRUE(renumberNameArray(names, order(), error)) << error;
  const size_t n3 = names.find("\"N3\""), n4 = names.find("\"N4\""), n5 = names.find("\"N5\"");
  EXPECT_LT(n4, n3);
  EXPECT_LT(n3, n5);
  EXPECT_LT(names.find("\"N20\""), names.find("\"N18\""));
  EXPECT_LT(names.find("\"N18\""), names.find("\"N19\""));
  EXPECT_LT(names.find("\"N19\""), names.find("\"The End\""));
  EXPECT_NE(names.find("const char* other = \"x\";"), std::string::npos);

  // This is the empty-array shape the guard test has while no shortcut is open. It must succeed
  // unchanged, and the "{4, after}" that follows the declaration must not be mistaken for an
  // entry.
  std::string empty = "constexpr std::array<OpenShortcut, 0> kOpenShortcuts{};\n{4, after}";
  ASSERT_TRUE(renumberLevelList(empty, "kOpenShortcuts", order(), error)) << error;
  EXPECT_EQ(empty, "constexpr std::array<OpenShortcut, 0> kOpenShortcuts{};\n{4, after}");
  // Text that lacks the named list is an error, not a silent no-op.
  std::string none = "int other[] = {4, 5};";
  EXPECT_FALSE(renumberLevelList(none, "kOpenShortcuts", order(), error));

  // An array with fewer names than the order needs is rejected.
  std::string few = "kLevelNames = {\"a\", \"b\"};";
  EXPECT_FALSE(renumberNameArray(few, order(), error));

  // Only the leading number of each entry inside the named list's braces changes: 3 becomes 4, 18
  // becomes 19 and 6 stays 6. The look-alike entries before and after the list are untouched.
  std::string guard =
      "{3, \"x\"} before\nconstexpr OpenShortcut kOpenShortcuts[] = {\n    {3, \"D\", true, false},\n"
      "    {18, \"W\", false, true},\n    {6, \"A\", true, true},\n};\n{4, after}";
  ASSERT_TRUE(renumberLevelList(guard, "kOpenShortcuts", order(), error)) << error;
  EXPECT_EQ(guard,
            "{3, \"x\"} before\nconstexpr OpenShortcut kOpenShortcuts[] = {\n    {4, \"D\", true, false},\n"
            "    {19, \"W\", false, true},\n    {6, \"A\", true, true},\n};\n{4, after}");
}

// A checkout in miniature: each level's files say which level they were.
TEST(LevelRenumber, TheCheckoutMovesInOneStep) {
  // The miniature checkout places each level's number inside its own files, so each expectation
  // below shows where a file came from.
  ScratchDirectory dir;
  const std::string root = dir.path();
  writeMiniatureCheckout(root);

  std::string error;
  // A file missing: nothing is written.
  std::filesystem::remove(root + "/data/levels/solutions/Level20.txt");
  // The missing file is reported, and Level3.lev still holds its old bytes, so every file is
  // checked before any is written.
  EXPECT_FALSE(renumberCheckout(root, order(), error));
  EXPECT_NE(error.find("Level20.txt"), std::string::npos) << error;
  EXPECT_EQ(slurp(root + "/data/Level3.lev"), "bytes of 3");
  // This restores the removed solution so that the second run finds every file it needs.
  putText(root + "/data/levels/solutions/Level20.txt", "# Wins data/Level20.lev\n10 D\n");

  ASSERT_TRUE(renumberCheckout(root, order(), error)) << error;
  // Old 3 and old 4 trade places, old 20 lands on 18 and old 18 on 19, and level 5 maps to itself.
  // In the moved source file, only the "Level" heading is renumbered; "idea 18" keeps its old
  // number.
  EXPECT_EQ(slurp(root + "/data/Level3.lev"), "bytes of 4");
  EXPECT_EQ(slurp(root + "/data/Level4.lev"), "bytes of 3");
  EXPECT_EQ(slurp(root + "/data/Level18.lev"), "bytes of 20");
  EXPECT_EQ(slurp(root + "/data/Level19.lev"), "bytes of 18");
  EXPECT_EQ(slurp(root + "/data/Level5.lev"), "bytes of 5");
  EXPECT_EQ(slurp(root + "/data/levels/src/Level19.txt"), "# Level 19: idea 18\n");
  EXPECT_EQ(slurp(root + "/data/levels/solutions/Level3.txt"), "# Wins data/Level3.lev\n10 D\n");
  EXPECT_EQ(slurp(root + "/data/levels/README.md"), "| 3 | Name 4 |\n| 4 | Name 3 |\n");
  EXPECT_EQ(slurp(root + "/tests/level_guard_test.cpp"), "kOpenShortcuts[] = {\n    {3, \"p\", true, false},\n};\n");
  EXPECT_EQ(slurp(root + "/tests/level_start_picture_test.cpp"), "kKnownUnreadable[] = {\n    {19, \"near\"},\n};\n");
  const std::string moved = slurp(root + "/src/level/level_sequence.cpp");
  EXPECT_LT(moved.find("\"Name 4\""), moved.find("\"Name 3\""));
  EXPECT_LT(moved.find("\"Name 20\""), moved.find("\"Name 18\""));
}

// The real checkout has what the tool edits, in the shapes it expects.
TEST(LevelRenumber, TheRealFilesHaveWhatTheToolEdits) {
  // The identity order 0..20 is built with iota, so every edit is a no-op. Success shows that the
  // tool still finds its arrays and lists in the real sources, and the README must come back byte
  // for byte.
  const std::string root = PLENKWISE_SOURCE_DIR;
  std::vector<int> same(21);
  std::iota(same.begin(), same.end(), 0);
  std::string error;
  std::string names = slurp(root + "/src/level/level_sequence.cpp");
  ASSERT_TRUE(renumberNameArray(names, same, error)) << error;
  EXPECT_NE(names.find("\"The End\""), std::string::npos);
  std::string guard = slurp(root + "/tests/level_guard_test.cpp");
  EXPECT_TRUE(renumberLevelList(guard, "kOpenShortcuts", same, error)) << error;
  std::string picture = slurp(root + "/tests/level_start_picture_test.cpp");
  EXPECT_TRUE(renumberLevelList(picture, "kKnownUnreadable", same, error)) << error;
  const std::string readme = slurp(root + "/data/levels/README.md");
  EXPECT_EQ(renumberMarkdown(readme, same), readme);
}

}  // namespace
}  // namespace pw

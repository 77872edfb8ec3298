// SPDX-License-Identifier: MIT
// The committed level files are exactly what their sources build, and every
// one of them is a level the game can load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "level/level_sequence.h"
#include "level_files.h"
#include "level_image.h"

namespace pw {
namespace {

using namespace levels;

TEST(LevelDataTest, EverySourceBuildsItsCommittedLevelByteForByte) {
  ScratchDirectory dir;
  const std::vector<std::string> sources = filesEndingIn(dataDir() + "/levels/src", ".txt");
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const std::string name = std::filesystem::path(source).stem().string();
    const std::vector<std::string> names = sequence();
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "not a level of the sequence";
    ASSERT_TRUE(exists(levelPath(name))) << "build it: levtool build " << source << " " << levelPath(name);
    const std::string built = dir.file((name + ".lev").c_str());
    const CommandRun run = runCommand(quoted(PLENKWISE_LEVTOOL) + " build " + quoted(source) + " " + quoted(built));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(slurp(built) == slurp(levelPath(name))) << levelPath(name) << " is not what its source builds";
  }
}

TEST(LevelDataTest, EveryCommittedLevelPassesCheckAndHasASource) {
  for (const std::string& level : filesEndingIn(dataDir(), ".lev")) {
    SCOPED_TRACE(level);
    const CommandRun run = runCommand(quoted(PLENKWISE_LEVTOOL) + " check " + quoted(level));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(exists(sourcePath(std::filesystem::path(level).stem().string())));
  }
}

// The level banner reads the names from code; the level table in the README
// shows them too. Both say the same.
TEST(LevelDataTest, TheLevelTableNamesEveryLevelAsTheGameDoes) {
  std::istringstream readme(slurp(dataDir() + "/levels/README.md"));
  int rows = 0;
  for (std::string line; std::getline(readme, line);) {
    char number[8] = {};
    char name[64] = {};
    if (std::sscanf(line.c_str(), "| %7[0-9a-z] | %63[^|]|", number, name) != 2) continue;
    std::string title(name);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    const int n = std::string(number) == "end" ? kClosingLevel : std::atoi(number) - 1;
    // Only the table of levels: its second column is a name, not a figure.
    if (n < 0 || n > kClosingLevel || title.empty() || std::isdigit(static_cast<unsigned char>(title[0]))) continue;
    EXPECT_EQ(title, levelName(n)) << "row " << number;
    ++rows;
  }
  EXPECT_GE(rows, kClosingLevel + 1) << "the README's level table was not found";
}

}  // namespace
}  // namespace pw

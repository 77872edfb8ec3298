// SPDX-License-Identifier: MIT
// Where the game finds its level files: the folder of "Level1.lev", kept
// whole however long its path, so the sequence is read from that folder.

#include "game/level_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "level/game_world.h"
#include "level/level_sequence.h"
#include "level_files.h"
#include "scratch_directory.h"

namespace pw {
namespace {

// Builds a folder path over 300 characters from two 150-character components, copies the committed
// level files into it, and calls prepareLevelFolder from inside it. The full folder must be
// recorded without truncation.
TEST(LevelFolder, AFolderLongerThan260CharactersIsUsedWhole) {
  ScratchDirectory dir;
  const std::string part(150, 'l');
  const std::string folder = dir.path() + "/" + part + "/" + part;
  ASSERT_GT(folder.size(), 300u);
  std::filesystem::create_directories(folder);
  for (const std::string& name : levels::sequence())
    std::filesystem::copy_file(levels::levelPath(name), folder + "/" + name + ".lev");

  char previous[4096];
  // The previous working directory is restored before checking the result, so a failure does not
  // leave the process inside the scratch folder.
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  auto world = std::make_unique<GameWorld>();
  std::string failure;
  const bool prepared = prepareLevelFolder(*world, failure);
  ASSERT_EQ(chdir(previous), 0);
  ASSERT_TRUE(prepared) << failure;
  EXPECT_EQ(std::string(world->levelDirectory), folder);

  world->flow.playing = 1;
  // Index 2 is the third name in the sequence, so Level3.lev is read from the long folder.
  EXPECT_TRUE(loadLevel(*world, 2).ok()) << "Level3.lev read from the folder";
}

TEST(LevelFolder, AFolderLongerThanAnyPathIsRefusedNotCut) {
  auto world = std::make_unique<GameWorld>();
  EXPECT_TRUE(setLevelDirectory(*world, "/some/levels"));
  // One character past kPathCapacity must be refused, and the previous directory kept rather than
  // a truncated one.
  const std::string tooLong = "/" + std::string(kPathCapacity, 'x');
  EXPECT_FALSE(setLevelDirectory(*world, tooLong.c_str()));
  EXPECT_STREQ(world->levelDirectory, "/some/levels");
}

}  // namespace
}  // namespace pw

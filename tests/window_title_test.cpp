// The window's title takes only UTF-8: file names that are not, and titles
// cut inside a character, still make a title the window shows.

#include "game/window_title.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/game.h"
#include "util/display_text.h"

namespace pw {
namespace {

std::string titleOf(const Game& game, size_t capacity = kWindowTitleCapacity) {
  char text[kWindowTitleCapacity];
  composeWindowTitle(game, text, capacity);
  return text;
}

bool validUtf8(const std::string& text) {
  std::string copy = text;
  makeValidUtf8(copy.data());
  return copy == text;
}

TEST(WindowTitle, FileNamesThatAreNotUtf8StillMakeATitle) {
  auto game = std::make_unique<Game>();
  game->world.flow.levelSequenceMode = 0;
  EXPECT_EQ(titleOf(*game), "Plenkwise - untitled");

  std::snprintf(game->editor.file.path, sizeof game->editor.file.path, "/home/\xC3\xA9l\xE8ve/caf\xE9.lev");
  EXPECT_EQ(titleOf(*game), "Plenkwise - caf?.lev");

  std::snprintf(game->editor.file.path, sizeof game->editor.file.path, "/levels/\xC3\xA9t\xC3\xA9.lev");
  game->editor.message.show("Saved %s", "\xC3\xA9t\xC3\xA9.lev");
  EXPECT_EQ(titleOf(*game), "Plenkwise - \xC3\xA9t\xC3\xA9.lev - Saved \xC3\xA9t\xC3\xA9.lev");

  // Cut inside the last character: the broken half does not reach the window.
  const std::string cut = titleOf(*game, 14);
  EXPECT_EQ(cut, "Plenkwise - ?");
  EXPECT_TRUE(validUtf8(cut));
}

}  // namespace
}  // namespace pw

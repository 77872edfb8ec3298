// SPDX-License-Identifier: MIT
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

// A name may hold any byte but '/' and NUL: control characters are written
// out, so the title stays one line and shows what the name holds.
TEST(WindowTitle, ControlCharactersInANameAreWrittenOut) {
  struct Case {
    const char* path;
    const char* title;
  };
  const Case cases[] = {
      {"/levels/two\nlines.lev", "Plenkwise - two\\nlines.lev"},
      {"/levels/tab\there.lev", "Plenkwise - tab\\there.lev"},
      {"/levels/cr\r.lev", "Plenkwise - cr\\r.lev"},
      {"/levels/\x1B[31mred.lev", "Plenkwise - \\x1B[31mred.lev"},
      {"/levels/bell\a\x7F.lev", "Plenkwise - bell\\x07\\x7F.lev"},
      {"/levels/next\xC2\x85line.lev", "Plenkwise - next\\xC2\\x85line.lev"},  // U+0085, a C1 control
      {"/levels/back\\slash.lev", "Plenkwise - back\\slash.lev"},
      {"/levels/\xC3\xA9t\xC3\xA9.lev", "Plenkwise - \xC3\xA9t\xC3\xA9.lev"},
  };
  auto game = std::make_unique<Game>();
  game->world.flow.levelSequenceMode = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::snprintf(game->editor.file.path, sizeof game->editor.file.path, "%s", c.path);
    EXPECT_EQ(titleOf(*game), c.title);
  }
  // A message that quotes the name shows it the same way.
  std::snprintf(game->editor.file.path, sizeof game->editor.file.path, "/levels/a\tb.lev");
  game->editor.message.show("Saved %s", "a\tb.lev");
  EXPECT_EQ(titleOf(*game), "Plenkwise - a\\tb.lev - Saved a\\tb.lev");
}

TEST(WindowTitle, AnEscapeIsNeverCutInHalf) {
  char out[8];
  escapeControls("ab\ncd", out, sizeof out);
  EXPECT_STREQ(out, "ab\\ncd");
  escapeControls("abcde\x1B", out, sizeof out);
  EXPECT_STREQ(out, "abcde");  // "\\x1B" does not fit whole
  escapeControls("a\xC3\xA9\xC3\xA9\xC3\xA9", out, sizeof out);
  EXPECT_STREQ(out, "a\xC3\xA9\xC3\xA9\xC3\xA9");
  char two[2];
  escapeControls("\n", two, sizeof two);
  EXPECT_STREQ(two, "");
}

}  // namespace
}  // namespace pw

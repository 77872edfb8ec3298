// SPDX-License-Identifier: MIT
#include "game/window_title.h"

#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "util/display_text.h"

namespace pw {

void composeWindowTitle(const Game& game, char* out, size_t capacity) {
  if (capacity == 0) return;
  if (game.world.flow.levelSequenceMode != 0) {
    std::snprintf(out, capacity, "Plenkwise");
    return;
  }
  const Editor& editor = game.editor;
  const char* slash = std::strrchr(editor.file.path, '/');
  const char* base = slash != nullptr ? slash + 1 : editor.file.path;
  // A name (or a message quoting one) may hold a line break or a tab: the
  // title shows it written out, on one line.
  char name[kWindowTitleCapacity];
  escapeControls(base[0] != '\0' ? base : "untitled", name, sizeof name);
  const char* mark = hasUnsavedChanges(editor) ? " *" : "";
  if (editor.message.visible()) {
    char message[sizeof editor.message.text * 4];
    escapeControls(editor.message.text, message, sizeof message);
    std::snprintf(out, capacity, "Plenkwise - %s%s - %s", name, mark, message);
  } else {
    std::snprintf(out, capacity, "Plenkwise - %s%s", name, mark);
  }
  // The window takes only UTF-8; a file name need not be, and the cut above
  // may split a character.
  makeValidUtf8(out);
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "platform/web/web_game_state.h"

#include <emscripten.h>

#include "editor/editor_dialogs.h"
#include "game/game.h"
#include "platform/sdl/sdl_game.h"
#include "platform/web/web_file_chooser.h"

namespace pw {

Game* g_game = nullptr;  // the page's view of the game; null before and after
WebFileChooser* g_chooser = nullptr;
double g_framesStepped = 0;

void rememberWebGame(RunningGame& run, WebFileChooser& chooser) {
  g_game = &gameOf(run);
  g_chooser = &chooser;
}

void forgetWebGame() {
  g_game = nullptr;
  g_chooser = nullptr;
}
void noteFrameStepped() { g_framesStepped += 1; }

}  // namespace pw

// Called from the page as Module._plenkwise_...(); -1 once the game has ended.
extern "C" {

EMSCRIPTEN_KEEPALIVE int plenkwise_playing() { return pw::g_game != nullptr ? pw::g_game->world.flow.playing : -1; }

EMSCRIPTEN_KEEPALIVE int plenkwise_level() { return pw::g_game != nullptr ? pw::g_game->world.flow.levelIndex : -1; }

EMSCRIPTEN_KEEPALIVE double plenkwise_frames_stepped() { return pw::g_framesStepped; }

// The level the title offers to continue from: the furthest reached.
EMSCRIPTEN_KEEPALIVE int plenkwise_title_level() { return pw::g_game != nullptr ? pw::g_game->session.titleLevel : -1; }

// A level file the page put in the levels folder: the editor opens it as
// its chooser's open would. 1 when it was opened; 0 when refused (the editor
// says why) or when this is not the editor.
EMSCRIPTEN_KEEPALIVE int plenkwise_open_level(const char* path) {
  if (pw::g_game == nullptr || pw::g_game->world.flow.levelSequenceMode != 0) return 0;
  pw::g_chooser->noteArrived(path);
  return pw::openLevelFile(pw::g_game->world.level, pw::g_game->editor, path) ? 1 : 0;
}
}

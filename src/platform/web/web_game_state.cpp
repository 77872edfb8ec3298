#include "platform/web/web_game_state.h"

#include <emscripten.h>

#include "game/game.h"
#include "platform/sdl/sdl_game.h"

namespace pw {

const Game* g_game = nullptr;  // the page's view of the game; null before and after
double g_framesStepped = 0;

void rememberWebGame(RunningGame& run) { g_game = &gameOf(run); }
void forgetWebGame() { g_game = nullptr; }
void noteFrameStepped() { g_framesStepped += 1; }

}  // namespace pw

// Called from the page as Module._plenkwise_...(); -1 once the game has ended.
extern "C" {

EMSCRIPTEN_KEEPALIVE int plenkwise_playing() { return pw::g_game != nullptr ? pw::g_game->world.flow.playing : -1; }

EMSCRIPTEN_KEEPALIVE int plenkwise_level() { return pw::g_game != nullptr ? pw::g_game->world.flow.levelIndex : -1; }

EMSCRIPTEN_KEEPALIVE double plenkwise_frames_stepped() { return pw::g_framesStepped; }

// The level the title offers to continue from: the furthest reached.
EMSCRIPTEN_KEEPALIVE int plenkwise_title_level() { return pw::g_game != nullptr ? pw::g_game->session.titleLevel : -1; }
}

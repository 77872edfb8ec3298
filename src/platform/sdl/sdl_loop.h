// SPDX-License-Identifier: MIT
#pragma once
// The game's loop cut into turns, so the desktop's blocking loop and the
// browser's main loop (which the page calls once per animation frame) run
// the same code: an event turn handles one waiting event, a frame turn steps
// and draws one frame, and presenting shows it.

#include <SDL.h>

#include <cstdint>

#include "game/main_loop.h"
#include "game/window_title.h"

namespace pw {

struct Game;
class DialogPause;
class PlayerFiles;
class ScriptPlayer;
class WindowKeeper;

class SdlLoop {
 public:
  SdlLoop(Game& game, SDL_Window* window, DialogPause& pause, PlayerFiles& files, WindowKeeper& keeper);

  // Handles one waiting event; false when none was waiting.
  bool eventTurn();
  // Steps and draws one frame, then plays its sounds and saves what changed.
  void frameTurn();
  // Shows the frame just drawn (unless a dialog cut it short) and the title.
  void present();
  bool quit() const { return loop_.quit; }
  // From now on every frame first takes the keys `player` holds for it.
  void playScript(ScriptPlayer* player) { script_ = player; }

 private:
  void followWindowSize();
  void reportDroppedVertices();
  void showTitle();

  Game& game_;
  SDL_Window* window_;
  DialogPause& pause_;
  PlayerFiles& files_;
  WindowKeeper& keeper_;
  LoopState loop_;
  char shownTitle_[kWindowTitleCapacity] = "Plenkwise";
  ScriptPlayer* script_ = nullptr;
  int64_t droppedTold_ = 0;
  Uint32 droppedToldAt_ = 0;
};

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The game's window: resizable down to 320 x 240, drawn at the drawable's own
// resolution on high-DPI screens, and switched to desktop fullscreen and back
// with F11 or Alt+Enter. Its windowed size and its fullscreen state are kept
// in the settings file from one run to the next.

#include <SDL.h>

#include "game/settings.h"

namespace pw {

// Hidden until the renderer is up: with the remembered size (kept within the
// display), centred, or covering the display when it was left fullscreen.
SDL_Window* createGameWindow(const Settings& settings);

// F11, or Enter with Alt held: the window's own keys, which the game never sees.
bool isFullscreenKey(const SDL_Event& event);

class WindowKeeper {
 public:
  WindowKeeper(SDL_Window* window, const Settings& settings);

  // Follows the window's size and answers the fullscreen keys; true when the
  // event was such a key and is used up.
  bool handleEvent(const SDL_Event& event);
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }

  // Writes the window's size and fullscreen state into the settings file
  // when they changed in this run, leaving the file's other settings (and
  // what another copy of the game wrote meanwhile) as they are.
  void remember();

 private:
  SDL_Window* window_;
  bool fullscreen_;
  // The size and place to go back to when fullscreen ends.
  int windowedWidth_;
  int windowedHeight_;
  int windowedX_ = SDL_WINDOWPOS_CENTERED;
  int windowedY_ = SDL_WINDOWPOS_CENTERED;
  Settings remembered_;  // the window's fields as last read or written
  bool warned_ = false;
};

}  // namespace pw

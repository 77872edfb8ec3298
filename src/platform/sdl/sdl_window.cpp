// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace pw {

namespace {

// A remembered size larger than the display it now opens on is cut to fit.
void fitDisplay(int& width, int& height) {
  SDL_Rect usable;
  // Without usable bounds, or on a display smaller than the minimum window, the size stays as
  // asked. A remembered 3000×2000 on a 1920×1040 usable area opens at 1920×1040.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < kMinWindowWidth || usable.h < kMinWindowHeight) return;
  width = std::min(width, usable.w);
  height = std::min(height, usable.h);
}

}  // namespace

SDL_Window* createGameWindow(const Settings& settings) {
  // A size below the minimum, such as a zero in the settings, is raised to it before the fit to
  // the display.
  int width = std::max(settings.windowWidth, kMinWindowWidth);
  int height = std::max(settings.windowHeight, kMinWindowHeight);
  fitDisplay(width, height);
  // The window is made hidden; startGame shows it once everything else has started.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow("Plenkwise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window != nullptr) SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
  return window;
}

bool isFullscreenKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keysym& key = event.key.keysym;
  // F11 alone, or Alt with either Enter key, switches fullscreen, and the event is then kept from
  // the game.
  if (key.scancode == SDL_SCANCODE_F11) return true;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0;
}

WindowKeeper::WindowKeeper(SDL_Window* window, const Settings& settings)
    : window_(window),
      fullscreen_((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0),
      windowedWidth_(std::max(settings.windowWidth, kMinWindowWidth)),
      windowedHeight_(std::max(settings.windowHeight, kMinWindowHeight)),
      remembered_(settings) {
  // Fullscreen from the start, the windowed size stays the one from the settings and the position
  // keeps its initial value.
  if (!fullscreen_) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
  }
}

bool WindowKeeper::handleEvent(const SDL_Event& event) {
  if (isFullscreenKey(event)) {
    // Held down, the key repeats: one switch per press.
    if (event.key.repeat == 0) toggleFullscreen();
    return true;
  }
  const bool resized = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
  const bool moved = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED;
  // Only windowed sizes and positions are tracked, so leaving fullscreen gives back the last
  // windowed ones; returning false lets the loop follow the resize as well.
  if (!fullscreen_ && resized) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  if (!fullscreen_ && moved) SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
  return false;
}

void WindowKeeper::toggleFullscreen() {
  if (!fullscreen_) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    // On failure fullscreen_ stays false and nothing is saved; the size and position just read are
    // kept.
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      std::fprintf(stderr, "plenkwise: cannot go fullscreen: %s\n", SDL_GetError());
      return;
    }
    fullscreen_ = true;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    fullscreen_ = false;
    // Without a window manager nothing else would give the old size back.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
  remember();
}

void WindowKeeper::remember() {
  const std::string path = settingsPath();
  if (path.empty()) return;
  Settings now = remembered_;
  // The size is clamped to the allowed range before saving, so a huge window is kept at no more
  // than kMaxWindowSide a side.
  now.windowWidth = std::clamp(windowedWidth_, kMinWindowWidth, kMaxWindowSide);
  now.windowHeight = std::clamp(windowedHeight_, kMinWindowHeight, kMaxWindowSide);
  now.fullscreen = fullscreen_;
  const Settings before = remembered_;
  std::string reason;
  const bool kept = updateSettings(
      path,
      [&](Settings& settings) {
        // Only fields that changed since the last successful save are written, so other values in
        // the file stay as they are; when only fullscreen changed, the file's width and height are
        // left alone.
        if (now.windowWidth != before.windowWidth || now.windowHeight != before.windowHeight) {
          settings.windowWidth = now.windowWidth;
          settings.windowHeight = now.windowHeight;
        }
        if (now.fullscreen != before.fullscreen) settings.fullscreen = now.fullscreen;
      },
      reason);
  // remembered_ moves on only after a successful save, so a failed change is still a difference
  // next time and is tried again.
  if (kept) remembered_ = now;
  if (!kept && !warned_) std::fprintf(stderr, "plenkwise: cannot keep the window's size: %s\n", reason.c_str());
  // The warning is printed once per keeper; warned_ stays true after the first failure.
  warned_ = warned_ || !kept;
}

}  // namespace pw

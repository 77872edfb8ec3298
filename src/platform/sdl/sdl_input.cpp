// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_input.h"

#include <algorithm>

namespace pw {

namespace {

// Keys by position, so A, D and W sit under the same fingers on any layout.
// The arrows and Space steer and jump too; P pauses, R restarts, M mutes.
int32_t keyFromScancode(SDL_Scancode code) {
  // Every scancode not listed here, other letters included, becomes KeyOther, and all eight Shift,
  // Ctrl, Alt and GUI keys become the one KeyModifier, whichever side or kind is pressed.
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
      return KeyEscape;
    case SDL_SCANCODE_A:
      return KeyA;
    case SDL_SCANCODE_D:
      return KeyD;
    case SDL_SCANCODE_W:
      return KeyW;
    case SDL_SCANCODE_X:
      return KeyX;
    case SDL_SCANCODE_LEFT:
      return KeyLeft;
    case SDL_SCANCODE_RIGHT:
      return KeyRight;
    case SDL_SCANCODE_UP:
      return KeyUp;
    case SDL_SCANCODE_SPACE:
      return KeySpace;
    case SDL_SCANCODE_P:
      return KeyP;
    case SDL_SCANCODE_R:
      return KeyR;
    case SDL_SCANCODE_M:
      return KeyM;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
      return KeyModifier;
    default:
      return KeyOther;
  }
}

// Shortcuts follow the layout, as in every other program: the key that
// prints Z, whichever position it has.
EditShortcut shortcutOf(const SDL_Keysym& key) {
  // Without Ctrl nothing is a shortcut, so a plain Z or Y stays an ordinary key; with Ctrl, Z
  // undoes, Shift+Ctrl+Z redoes, and Ctrl+Y redoes as well.
  if ((key.mod & KMOD_CTRL) == 0) return EditShortcut::None;
  if (key.sym == SDLK_z) return (key.mod & KMOD_SHIFT) != 0 ? EditShortcut::Redo : EditShortcut::Undo;
  if (key.sym == SDLK_y) return EditShortcut::Redo;
  return EditShortcut::None;
}

// SDL's coordinates are 32-bit and may lie outside the window; clamping keeps them in int16_t, so
// 40000 becomes 32767 and -40000 becomes -32768 instead of wrapping round.
int16_t clientCoordinate(Sint32 v) { return static_cast<int16_t>(std::clamp<Sint32>(v, -32768, 32767)); }

}  // namespace

InputEvent toInputEvent(const SDL_Event& event) {
  InputEvent out;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.type = event.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
      out.key = keyFromScancode(event.key.keysym.scancode);
      out.repeat = event.key.repeat != 0;
      // Shortcuts are read on key-down only: a key-up carries its key and repeat flag but leaves
      // the shortcut at its default.
      if (event.type == SDL_KEYDOWN) out.shortcut = shortcutOf(event.key.keysym);
      break;
    case SDL_MOUSEMOTION:
      out.type = InputEventType::MouseMove;
      out.x = clientCoordinate(event.motion.x);
      out.y = clientCoordinate(event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // The middle button and the others keep the default type, although x and y are still filled
      // in.
      if (event.button.button == SDL_BUTTON_LEFT) {
        out.type = down ? InputEventType::LeftDown : InputEventType::LeftUp;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        out.type = down ? InputEventType::RightDown : InputEventType::RightUp;
      }
      out.x = clientCoordinate(event.button.x);
      out.y = clientCoordinate(event.button.y);
      break;
    }
    case SDL_QUIT:
      out.type = InputEventType::Quit;
      break;
    case SDL_WINDOWEVENT:
      // Losing focus is the only window event passed on; a resize or a move leaves the default
      // type.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.type = InputEventType::FocusLost;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace pw

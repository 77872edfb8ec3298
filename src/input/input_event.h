// SPDX-License-Identifier: MIT
#pragma once
// A window event as the input mapping sees it, independent of the window layer.

#include <cstdint>

namespace pw {

enum class InputEventType : uint8_t {
  None,  // nothing retrieved yet
  KeyDown,
  KeyUp,
  MouseMove,
  LeftDown,
  LeftUp,
  RightDown,
  RightUp,
  Quit,       // the window was closed
  FocusLost,  // the window no longer has the keyboard: play pauses
};

// Keys by position; the values are the virtual-key codes of the keys. The
// arrows and Space steer and jump beside A, D and W.
enum Key : int32_t {
  KeyOther = 0,
  KeyModifier = 16,  // Shift, Ctrl, Alt or the logo key, alone
  KeyEscape = 27,
  KeySpace = 32,
  KeyLeft = 37,
  KeyUp = 38,
  KeyRight = 39,
  KeyA = 65,
  KeyD = 68,
  KeyM = 77,
  KeyP = 80,
  KeyR = 82,
  KeyW = 87,
  KeyX = 88,
};

// The editor's keyboard shortcuts, which follow the keyboard's layout.
enum class EditShortcut : uint8_t { None, Undo, Redo };

struct InputEvent {
  InputEventType type = InputEventType::None;
  int32_t key = KeyOther;                      // KeyDown, KeyUp
  bool repeat = false;                         // KeyDown: an auto-repeat of a held key
  EditShortcut shortcut = EditShortcut::None;  // KeyDown: Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z
  int16_t x = 0;                               // client pixels, mouse events
  int16_t y = 0;
};

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The one place keyboard, mouse and joystick input is held. Everything the
// frame reads about input comes from here.

#include <cstdint>

namespace pw {

struct InputState {
  float mouseX = 0.0f;     // -1 (left edge) .. 1 (right edge) of the client area
  float mouseY = 0.0f;     // -1 (bottom) .. 1 (top)
  int32_t steerLeft = 0;   // 1 while A or the stick left is active
  int32_t steerRight = 0;  // -1 while D or the stick right is active: the sum steers
  int32_t jump = 0;        // 1 while W or joystick button 0 is held
  int32_t leftButton = 0;
  int32_t clickLatch = 0;  // while set, a left press is not recorded
  int32_t rightButton = 0;
  int32_t overlayToggle = 0;    // flipped on each right press
  uint8_t anyKey = 0;           // any key press this frame; cleared after every frame
  uint8_t joystickDriving = 0;  // the stick last drove steering: key releases ignored
  // A new key press, click or joystick button 0 press since the last frame:
  // never an auto-repeat or the re-mapped last event. Cleared after every frame.
  uint8_t freshPress = 0;
  // Fresh left (-1) and right (+1) presses since the last frame, summed: the
  // title's level choice. Cleared after every frame.
  int8_t titleChoice = 0;
  // Controls (kHeld* bits) pressed since the last frame, and those among them
  // already released: a tap between two frames still counts for one frame.
  uint8_t pressedSinceFrame = 0;
  uint8_t releaseAfterFrame = 0;
  uint8_t joystickButtonHeld = 0;  // button 0 as last seen, for its fresh presses
  uint8_t joystickStartHeld = 0;   // the start button as last seen
};

constexpr uint8_t kHeldLeft = 1;
constexpr uint8_t kHeldRight = 2;
constexpr uint8_t kHeldJump = 4;
constexpr uint8_t kHeldButton = 8;

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "input/input_mapping.h"

#include "input/picture_area.h"

namespace pw {

float mouseXFromClient(int32_t x, const ClientSize& client) {
  const PictureArea area = fitPicture(client.width, client.height);
  return static_cast<float>(static_cast<double>(x - area.x) / area.width * 2.0 - 1.0);
}

float mouseYFromClient(int32_t y, const ClientSize& client) {
  const PictureArea area = fitPicture(client.width, client.height);
  return static_cast<float>(static_cast<double>(y - area.y) / area.height * -2.0 + 1.0);
}

bool pressOnBars(const InputEvent& event, const ClientSize& client) {
  const bool press = event.type == InputEventType::LeftDown || event.type == InputEventType::RightDown;
  return press && !fitPicture(client.width, client.height).contains(event.x, event.y);
}

namespace {

// A control goes down: any release of it still waiting for a frame is void.
void pressHeld(InputState& input, uint8_t bit, bool remapped) {
  input.releaseAfterFrame = static_cast<uint8_t>(input.releaseAfterFrame & ~bit);
  // Only a real press: the re-mapped last event must not delay a release.
  if (!remapped) input.pressedSinceFrame = static_cast<uint8_t>(input.pressedSinceFrame | bit);
}

// A control goes up: at once, unless no frame has seen it down yet; then
// it stays down until that frame is over.
void releaseHeld(InputState& input, uint8_t bit, int32_t& field) {
  if ((input.pressedSinceFrame & bit) != 0) {
    input.releaseAfterFrame = static_cast<uint8_t>(input.releaseAfterFrame | bit);
  } else {
    field = 0;
  }
}

void mapMouse(const InputEvent& event, bool remapped, const ClientSize& client, InputState& input) {
  switch (event.type) {
    case InputEventType::MouseMove:
      input.mouseY = mouseYFromClient(event.y, client);
      input.mouseX = mouseXFromClient(event.x, client);
      break;
    case InputEventType::LeftDown:
      if (input.clickLatch == 0) {
        input.leftButton = 1;
        pressHeld(input, kHeldButton, remapped);
        if (!remapped) input.freshPress = 1;
      }
      break;
    case InputEventType::LeftUp:
      releaseHeld(input, kHeldButton, input.leftButton);
      break;
    case InputEventType::RightDown:
      // A held button flips the toggle once.
      if (input.rightButton == 0) input.overlayToggle = input.overlayToggle == 0 ? 1 : 0;
      input.rightButton = 1;
      break;
    case InputEventType::RightUp:
      input.rightButton = 0;
      break;
    default:
      break;
  }
}

// Button 0 and the start button act once per press, however many turns see them held.
void mapJoystickPresses(const JoystickState& joystick, InputState& input, TurnOutcome& outcome) {
  const uint8_t button = joystick.rgbButtons[0] != 0 ? 1 : 0;
  if (button != 0 && input.joystickButtonHeld == 0) input.freshPress = 1;
  input.joystickButtonHeld = button;
  const uint8_t start = joystick.start != 0 ? 1 : 0;
  if (start != 0 && input.joystickStartHeld == 0) outcome.togglePause = true;
  input.joystickStartHeld = start;
}

void mapJoystick(const JoystickState& joystick, InputState& input) {
  const int32_t lx = joystick.lX;
  const bool button = joystick.rgbButtons[0] != 0;
  if (input.joystickDriving) {
    if (lx < kStickThreshold && lx > -kStickThreshold) input.steerRight = input.steerLeft = 0;
    if (!button) input.jump = 0;
  }
  if (lx > kStickThreshold) {
    input.steerRight = -1;
    input.steerLeft = 0;
    input.joystickDriving = 1;
  }
  if (lx < -kStickThreshold) {
    input.steerLeft = 1;
    input.steerRight = 0;
    input.joystickDriving = 1;
  }
  if (button) {
    input.jump = 1;
    input.joystickDriving = 1;
    input.anyKey = 1;
  }
}

// What a new press (not a repeat, not the re-mapped last event) does once.
void mapFreshKey(int32_t key, InputState& input, TurnOutcome& outcome) {
  switch (key) {
    case KeyEscape:
    case KeyModifier:  // the Alt of Alt+Enter or the Ctrl of Ctrl+Z starts nothing
      return;
    case KeyM:
      outcome.toggleMute = true;  // muting on the title screen does not start play
      return;
    case KeyP:
      outcome.togglePause = true;
      break;
    case KeyR:
      outcome.restart = true;
      break;
    case KeyA:
    case KeyLeft:
      input.titleChoice = static_cast<int8_t>(input.titleChoice - 1);
      break;
    case KeyD:
    case KeyRight:
      input.titleChoice = static_cast<int8_t>(input.titleChoice + 1);
      break;
    default:
      break;
  }
  input.freshPress = 1;
}

// Returns true when the loop must end.
bool mapKeyDown(const InputEvent& event, bool remapped, InputState& input, TurnOutcome& outcome) {
  input.joystickDriving = 0;
  input.anyKey = 1;
  if (event.shortcut != EditShortcut::None) {
    // A shortcut neither steers nor jumps, whichever key it sits on; each
    // press and each auto-repeat asks once, never a re-mapping.
    if (!remapped) outcome.edit = event.shortcut;
    return false;
  }
  if (event.repeat) return false;
  if (!remapped) mapFreshKey(event.key, input, outcome);
  switch (event.key) {
    case KeyEscape:
      return true;
    case KeyA:
    case KeyLeft:
      input.steerLeft = 1;
      pressHeld(input, kHeldLeft, remapped);
      break;
    case KeyD:
    case KeyRight:
      input.steerRight = -1;
      pressHeld(input, kHeldRight, remapped);
      break;
    case KeyW:
    case KeyUp:
    case KeySpace:
      input.jump = 1;
      pressHeld(input, kHeldJump, remapped);
      break;
    default:
      break;
  }
  return false;
}

void mapKeyUp(const InputEvent& event, bool remapped, InputState& input, TurnOutcome& outcome) {
  if (input.joystickDriving) return;
  switch (event.key) {
    case KeyA:
    case KeyLeft:
      releaseHeld(input, kHeldLeft, input.steerLeft);
      break;
    case KeyD:
    case KeyRight:
      releaseHeld(input, kHeldRight, input.steerRight);
      break;
    case KeyW:
    case KeyUp:
    case KeySpace:
      releaseHeld(input, kHeldJump, input.jump);
      break;
    case KeyX:
      // The release kills once. Mapping the same release again after every
      // frame would kill the restarted robot over and over.
      if (!remapped) outcome.killRobot = true;
      break;
    default:
      break;
  }
}

}  // namespace

void endFrameInput(InputState& input) {
  const uint8_t released = input.releaseAfterFrame;
  if ((released & kHeldLeft) != 0) input.steerLeft = 0;
  if ((released & kHeldRight) != 0) input.steerRight = 0;
  if ((released & kHeldJump) != 0) input.jump = 0;
  if ((released & kHeldButton) != 0) input.leftButton = 0;
  input.releaseAfterFrame = 0;
  input.pressedSinceFrame = 0;
  input.anyKey = 0;
  input.freshPress = 0;
  input.titleChoice = 0;
}

TurnOutcome mapTurn(const TurnInput& turn, InputState& input) {
  TurnOutcome outcome;
  if (!pressOnBars(turn.event, turn.client)) mapMouse(turn.event, turn.remapped, turn.client, input);
  if (turn.joystickPresent) {
    mapJoystickPresses(turn.joystick, input, outcome);
    mapJoystick(turn.joystick, input);
  }
  switch (turn.event.type) {
    case InputEventType::KeyDown:
      outcome.quit = mapKeyDown(turn.event, turn.remapped, input, outcome);
      break;
    case InputEventType::KeyUp:
      mapKeyUp(turn.event, turn.remapped, input, outcome);
      break;
    case InputEventType::Quit:
      outcome.quit = true;
      break;
    case InputEventType::FocusLost:
      outcome.pause = true;
      break;
    default:
      break;
  }
  return outcome;
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "input/input_mapping.h"

namespace pw {
namespace {

// Tests for mapTurn, which folds one InputEvent, the joystick state and the client size into the
// InputState fields and returns a TurnOutcome of one-shot commands. endFrameInput stands for the
// boundary between two frames, and a remapped call stands for the loop mapping its last event
// again after a frame. The fixture keeps input and joystick across calls in a test, so tables that
// need a clean start reset input with InputState() first. Many cases are about timing: a release
// held back until the frame sees it, presses that count once, and a stick that takes the controls
// from the keys.
class InputMappingTest : public ::testing::Test {
 protected:
  // The client is fixed at 640 by 480, which the mouse cases depend on. The joystick is read on
  // every call, so an empty InputEvent still polls the stick and its buttons.
  TurnOutcome map(const InputEvent& event, bool remapped = false) {
    return mapTurn(TurnInput{event, remapped, joystick, joystickPresent, ClientSize{640, 480}}, input);
  }
  static InputEvent key(InputEventType type, int32_t k, bool repeat = false) {
    InputEvent e;
    e.type = type;
    e.key = k;
    e.repeat = repeat;
    return e;
  }
  static InputEvent mouse(InputEventType type, int16_t x = 0, int16_t y = 0) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
  }

  InputState input;
  JoystickState joystick;
  bool joystickPresent = true;
};

TEST_F(InputMappingTest, KeysSteerAndJumpWithOppositeSigns) {
  map(key(InputEventType::KeyDown, KeyA));
  map(key(InputEventType::KeyDown, KeyD));
  EXPECT_EQ(input.steerLeft + input.steerRight, 0);  // both held cancel
  // After a frame boundary the D release acts at once instead of being held back as a tap.
  endFrameInput(input);
  map(key(InputEventType::KeyUp, KeyD));
  EXPECT_EQ(input.steerLeft + input.steerRight, 1);  // A still steers left
  map(key(InputEventType::KeyDown, KeyW));
  EXPECT_EQ(input.jump, 1);
  endFrameInput(input);
  map(key(InputEventType::KeyUp, KeyW));
  EXPECT_EQ(input.jump, 0);
}

TEST_F(InputMappingTest, ArrowsAndSpaceSteerAndJumpLikeTheLetters) {
  struct Case {
    int32_t key;
    int32_t InputState::*field;
    // The value the field reads while the key is held: right steering is negative, so steerLeft +
    // steerRight gives the direction.
    int32_t held;
  };
  const Case cases[] = {{KeyLeft, &InputState::steerLeft, 1},
                        {KeyRight, &InputState::steerRight, -1},
                        {KeyUp, &InputState::jump, 1},
                        {KeySpace, &InputState::jump, 1}};
  for (const Case& c : cases) {
    input = InputState();
    map(key(InputEventType::KeyDown, c.key));
    EXPECT_EQ(input.*c.field, c.held) << c.key;
    endFrameInput(input);
    map(key(InputEventType::KeyUp, c.key));
    EXPECT_EQ(input.*c.field, 0) << c.key;
  }
}

// A press and its release between two frames: the frame still sees the
// control held, once; the frame after does not.
TEST_F(InputMappingTest, AQuickTapCountsForOneFrame) {
  struct Case {
    InputEventType down, up;
    int32_t key;
    int32_t InputState::*field;
  };
  const Case cases[] = {{InputEventType::KeyDown, InputEventType::KeyUp, KeyW, &InputState::jump},
                        {InputEventType::KeyDown, InputEventType::KeyUp, KeyA, &InputState::steerLeft},
                        {InputEventType::KeyDown, InputEventType::KeyUp, KeyD, &InputState::steerRight},
                        {InputEventType::LeftDown, InputEventType::LeftUp, KeyOther, &InputState::leftButton}};
  for (const Case& c : cases) {
    input = InputState();
    // Built once so the same release can be mapped again with remapped set, as the loop does after
    // a frame.
    const InputEvent release = key(c.up, c.key);
    map(key(c.down, c.key));
    map(release);
    // Press and release in one frame: the release is held back and the field still reads held.
    EXPECT_NE(input.*c.field, 0) << "the frame sees the tap";
    endFrameInput(input);
    map(release, true);  // the loop maps its last event again after the frame
    EXPECT_EQ(input.*c.field, 0) << "and only that frame";
  }
  // Pressed again before the frame: the earlier release no longer counts.
  input = InputState();
  map(key(InputEventType::KeyDown, KeyW));
  map(key(InputEventType::KeyUp, KeyW));
  // A second press in the same frame outweighs the release between, so jump is still 1 after
  // endFrameInput.
  map(key(InputEventType::KeyDown, KeyW));
  endFrameInput(input);
  EXPECT_EQ(input.jump, 1);
  // Held across a frame, a release acts at once; the re-mapped press after
  // every frame does not make a later release wait.
  map(key(InputEventType::KeyDown, KeyD), true);
  // D was mapped as a remap after the frame, yet the W release clears jump immediately rather than
  // waiting for a frame.
  map(key(InputEventType::KeyUp, KeyW));
  EXPECT_EQ(input.jump, 0);
}

// The title starts play only on a new press or click: never on an
// auto-repeat or on the last event mapped again after a frame.
TEST_F(InputMappingTest, OnlyFreshPressesCount) {
  struct Case {
    InputEvent event;
    bool remapped;
    uint8_t fresh;
  };
  // Only a first mapping of a non-repeat KeyDown or LeftDown is fresh. A remap, an auto-repeat,
  // KeyM, KeyModifier and a KeyUp are not.
  const Case cases[] = {
      {key(InputEventType::KeyDown, KeyD), false, 1},       {key(InputEventType::KeyDown, KeyD), true, 0},
      {key(InputEventType::KeyDown, KeyD, true), false, 0}, {mouse(InputEventType::LeftDown), false, 1},
      {mouse(InputEventType::LeftDown), true, 0},           {key(InputEventType::KeyDown, KeyM), false, 0},
      {key(InputEventType::KeyUp, KeyD), false, 0},         {key(InputEventType::KeyDown, KeyModifier), false, 0},
  };
  for (const Case& c : cases) {
    input = InputState();
    map(c.event, c.remapped);
    EXPECT_EQ(input.freshPress, c.fresh) << static_cast<int>(c.event.type) << " key " << c.event.key;
  }
  input = InputState();
  // Button 0 with an empty event counts as a fresh press. Held across endFrameInput, it does not
  // count again.
  joystick.rgbButtons[0] = 1;
  map(InputEvent());
  EXPECT_EQ(input.freshPress, 1);
  endFrameInput(input);
  map(InputEvent());
  EXPECT_EQ(input.freshPress, 0) << "a held button presses once";
}

TEST_F(InputMappingTest, PauseRestartMuteAndTheTitleChoice) {
  EXPECT_TRUE(map(key(InputEventType::KeyDown, KeyP)).togglePause);
  // Pause toggles only on a new P, not on its remap or an auto-repeat.
  EXPECT_FALSE(map(key(InputEventType::KeyDown, KeyP), true).togglePause);
  EXPECT_FALSE(map(key(InputEventType::KeyDown, KeyP, true)).togglePause);
  EXPECT_TRUE(map(key(InputEventType::KeyDown, KeyR)).restart);
  EXPECT_TRUE(map(key(InputEventType::KeyDown, KeyM)).toggleMute);
  EXPECT_TRUE(map(mouse(InputEventType::FocusLost)).pause);
  joystick.start = 1;
  EXPECT_TRUE(map(InputEvent()).togglePause);
  // No endFrameInput between the two calls, yet the held start button toggles only on the first.
  EXPECT_FALSE(map(InputEvent()).togglePause) << "held: once";

  input = InputState();
  map(key(InputEventType::KeyDown, KeyLeft));
  map(key(InputEventType::KeyDown, KeyA));
  map(key(InputEventType::KeyDown, KeyRight));
  // Left, A and Right all mapped within one frame leave titleChoice at -1. endFrameInput puts it
  // back to 0.
  EXPECT_EQ(input.titleChoice, -1);
  endFrameInput(input);
  EXPECT_EQ(input.titleChoice, 0);
}

TEST_F(InputMappingTest, AutoRepeatSetsAnyKeyButChangesNothingElse) {
  input.joystickDriving = 1;
  // An auto-repeat sets anyKey and clears joystickDriving, but does not steer.
  map(key(InputEventType::KeyDown, KeyD, true));
  EXPECT_EQ(input.anyKey, 1);
  EXPECT_EQ(input.joystickDriving, 0);
  EXPECT_EQ(input.steerRight, 0);
}

TEST_F(InputMappingTest, EscapeAndCloseEndTheLoopRepeatsDoNot) {
  EXPECT_TRUE(map(key(InputEventType::KeyDown, KeyEscape)).quit);
  EXPECT_FALSE(map(key(InputEventType::KeyDown, KeyEscape, true)).quit);
  EXPECT_TRUE(map(mouse(InputEventType::Quit)).quit);
  EXPECT_FALSE(map(key(InputEventType::KeyDown, KeyA)).quit);
}

TEST_F(InputMappingTest, ReleasingXKillsOnceNotOnEveryRemap) {
  const InputEvent release = key(InputEventType::KeyUp, KeyX);
  EXPECT_TRUE(map(release).killRobot);
  // killRobot comes from a non-remapped KeyUp of X only, so the loop's remap after every frame
  // cannot kill again.
  EXPECT_FALSE(map(release, true).killRobot);
  EXPECT_FALSE(map(key(InputEventType::KeyDown, KeyX)).killRobot);  // acts on release only
}

TEST_F(InputMappingTest, RemappedKeyDownKeepsSettingAnyKey) {
  const InputEvent press = key(InputEventType::KeyDown, KeyW);
  map(press);
  // The test clears anyKey by hand. The remapped press sets it again, so a held key keeps anyKey
  // set from frame to frame.
  input.anyKey = 0;  // cleared after the frame
  map(press, true);
  EXPECT_EQ(input.anyKey, 1);
}

TEST_F(InputMappingTest, MouseMapsByTheClientSize) {
  struct Case {
    int16_t x, y;
    float mouseX, mouseY;
  };
  const Case cases[] = {
      {0, 0, -1.0f, 1.0f}, {320, 240, 0.0f, 0.0f}, {640, 480, 1.0f, -1.0f}, {800, -10, 1.5f, 1.0416666f}};
  for (const Case& c : cases) {
    map(mouse(InputEventType::MouseMove, c.x, c.y));
    EXPECT_FLOAT_EQ(input.mouseX, c.mouseX);
    EXPECT_FLOAT_EQ(input.mouseY, c.mouseY);
  }
}

TEST_F(InputMappingTest, ButtonsAndTheOverlayToggle) {
  map(mouse(InputEventType::LeftDown));
  EXPECT_EQ(input.leftButton, 1);
  endFrameInput(input);
  map(mouse(InputEventType::LeftUp));
  EXPECT_EQ(input.leftButton, 0);
  // With clickLatch set, a LeftDown leaves leftButton at 0.
  input.clickLatch = 1;
  map(mouse(InputEventType::LeftDown));
  EXPECT_EQ(input.leftButton, 0);  // latched: not recorded

  const InputEvent right = mouse(InputEventType::RightDown);
  // The first fresh RightDown sets overlayToggle to 1 and the four remaps leave it there. After
  // RightUp, a new RightDown flips it back to 0.
  for (int i = 0; i < 5; ++i) map(right, i > 0);  // held over many turns
  EXPECT_EQ(input.overlayToggle, 1);
  map(mouse(InputEventType::RightUp));
  map(right);
  EXPECT_EQ(input.overlayToggle, 0);
}

TEST_F(InputMappingTest, StickSteersAndOwnsTheKeysUntilAKeyIsPressed) {
  struct Case {
    int32_t lX;
    uint8_t button;
    int32_t steerLeft, steerRight, jump;
  };
  // The stick steers only past 300 either way: 301 sets steerRight to -1, -301 sets steerLeft to
  // 1, and exactly ±300 leaves both at 0. Button 0 jumps.
  const Case cases[] = {
      {301, 0, 0, -1, 0}, {300, 0, 0, 0, 0}, {-301, 0, 1, 0, 0}, {-300, 0, 0, 0, 0}, {0, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    input = InputState();
    input.joystickDriving = 1;
    joystick.lX = c.lX;
    joystick.rgbButtons[0] = c.button;
    map(InputEvent());
    EXPECT_EQ(input.steerLeft, c.steerLeft) << c.lX;
    EXPECT_EQ(input.steerRight, c.steerRight) << c.lX;
    EXPECT_EQ(input.jump, c.jump) << c.lX;
  }
}

TEST_F(InputMappingTest, WhileTheStickDrivesKeyReleasesAreIgnored) {
  joystick.lX = 900;
  // The first call lets the stick at 900 take the controls. The second shows that an X release is
  // then ignored.
  map(key(InputEventType::KeyUp, KeyX));
  EXPECT_FALSE(map(key(InputEventType::KeyUp, KeyX)).killRobot);
  EXPECT_EQ(input.steerRight, -1);
  // A key press hands control back, but on the next turn with another event
  // the stick, still beyond 300, takes it again.
  map(key(InputEventType::KeyDown, KeyW));
  EXPECT_EQ(input.joystickDriving, 0);
  map(mouse(InputEventType::MouseMove, 5, 5));
  EXPECT_EQ(input.joystickDriving, 1);
  // With the stick centred, the key press keeps control, and the X release kills again.
  joystick.lX = 0;
  map(key(InputEventType::KeyDown, KeyW));
  EXPECT_EQ(input.joystickDriving, 0);
  EXPECT_TRUE(map(key(InputEventType::KeyUp, KeyX)).killRobot);
}

TEST_F(InputMappingTest, JoystickButtonStartsPlayLikeAKey) {
  joystick.rgbButtons[0] = 1;
  map(InputEvent());
  EXPECT_EQ(input.anyKey, 1);
  // Without a joystick present, button 0 no longer sets anyKey.
  joystickPresent = false;
  input = InputState();
  map(InputEvent());
  EXPECT_EQ(input.anyKey, 0);
}

}  // namespace
}  // namespace pw

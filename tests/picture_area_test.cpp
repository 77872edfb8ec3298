// SPDX-License-Identifier: MIT
// The picture's 4:3 area in a window of any shape, and the mouse mapped
// through it.

#include <gtest/gtest.h>

#include "input/input_mapping.h"
#include "input/picture_area.h"

namespace pw {
namespace {

TEST(PictureArea, LargestCentredFourByThreeArea) {
  struct Case {
    int32_t width, height;
    PictureArea expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},        // the game's own size: all picture
      {1200, 900, {0, 0, 1200, 900}},      // 4:3: no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 900, {0, 150, 800, 600}},      // tall: bars above and below
      {321, 240, {0, 0, 320, 240}},        // one spare column goes to the right
      {641, 481, {0, 0, 641, 480}},        // 641 * 3 / 4 = 480.75, truncated
      {0, 0, {0, 0, 1, 1}},                // degenerate: never divides by zero
  };
  for (const Case& c : cases) {
    const PictureArea a = fitPicture(c.width, c.height);
    EXPECT_EQ(a.x, c.expected.x) << c.width << " x " << c.height;
    EXPECT_EQ(a.y, c.expected.y) << c.width << " x " << c.height;
    EXPECT_EQ(a.width, c.expected.width) << c.width << " x " << c.height;
    EXPECT_EQ(a.height, c.expected.height) << c.width << " x " << c.height;
  }
}

TEST(PictureArea, ContainsItsPixelsOnly) {
  const PictureArea a = fitPicture(1920, 1080);
  EXPECT_TRUE(a.contains(240, 0));
  EXPECT_TRUE(a.contains(1679, 1079));
  EXPECT_FALSE(a.contains(239, 500));
  EXPECT_FALSE(a.contains(1680, 500));
  EXPECT_FALSE(a.contains(500, 1080));
}

TEST(MouseThroughThePicture, MapsTheAreaToMinusOneToOne) {
  struct Case {
    ClientSize client;
    int32_t x, y;
    float mouseX, mouseY;
  };
  const Case cases[] = {
      // A 640 x 480 window maps exactly as before: 2 x / 640 - 1, 1 - 2 y / 480.
      {{640, 480}, 0, 0, -1.0f, 1.0f},
      {{640, 480}, 320, 240, 0.0f, 0.0f},
      {{640, 480}, 480, 120, 0.5f, 0.5f},
      {{640, 480}, 800, -10, 1.5f, 1.0416666f},
      // The point meant by the issue: (700, 500) in a 960 x 720 editor.
      {{960, 720}, 700, 500, 700.0f / 480.0f - 1.0f, 1.0f - 500.0f / 360.0f},
      // Bars left and right: the area's corners and centre.
      {{1920, 1080}, 240, 0, -1.0f, 1.0f},
      {{1920, 1080}, 960, 540, 0.0f, 0.0f},
      {{1920, 1080}, 1680, 1080, 1.0f, -1.0f},
      // Bars above and below.
      {{800, 900}, 400, 150, 0.0f, 1.0f},
      {{800, 900}, 0, 750, -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(mouseXFromClient(c.x, c.client), c.mouseX) << c.client.width << " x " << c.client.height;
    EXPECT_FLOAT_EQ(mouseYFromClient(c.y, c.client), c.mouseY) << c.client.width << " x " << c.client.height;
  }
}

InputEvent mouseEvent(InputEventType type, int16_t x, int16_t y) {
  InputEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  return e;
}

TEST(MouseThroughThePicture, PressesOnTheBarsAreIgnored) {
  const ClientSize wide{1920, 1080};
  const JoystickState joystick;
  InputState input;
  auto map = [&](const InputEvent& e) { mapTurn(TurnInput{e, false, joystick, false, wide}, input); };

  map(mouseEvent(InputEventType::LeftDown, 100, 500));    // left bar
  map(mouseEvent(InputEventType::RightDown, 1800, 500));  // right bar
  EXPECT_EQ(input.leftButton, 0);
  EXPECT_EQ(input.rightButton, 0);
  EXPECT_EQ(input.overlayToggle, 0);

  map(mouseEvent(InputEventType::LeftDown, 300, 500));  // on the picture
  EXPECT_EQ(input.leftButton, 1);
  endFrameInput(input);  // a frame has seen the press
  // Releasing over a bar still lets go.
  map(mouseEvent(InputEventType::LeftUp, 100, 500));
  EXPECT_EQ(input.leftButton, 0);
  // Moving over a bar still moves the cursor, beyond -1 as before.
  map(mouseEvent(InputEventType::MouseMove, 0, 540));
  EXPECT_FLOAT_EQ(input.mouseX, -1.0f - 240.0f / 720.0f);
}

}  // namespace
}  // namespace pw

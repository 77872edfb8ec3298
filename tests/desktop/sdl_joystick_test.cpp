// SPDX-License-Identifier: MIT
// The joystick through SDL, driven by SDL's virtual joystick: one attached
// after start-up is picked up, the stick steers, button 0 jumps, and pulling
// it out lets go of everything it held.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "game/frame.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_joystick.h"
#include "render/null_backend.h"

namespace pw {
namespace {

// The fixture brings up only SDL's joystick subsystem and gives the game a vertex batch over a
// NullBackend, so frames run without a window. Members are destroyed in reverse order, so game_
// goes before the batch_ and storage_ it points into.
class VirtualJoystick : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    initJoystick();  // nothing attached yet
    storage_.resize(1 << 16);
    batch_.vertices = storage_.data();
    batch_.capacity = static_cast<int32_t>(storage_.size());
    batch_.backend = &backend_;
    game_ = std::make_unique<Game>();
    game_->batch = &batch_;
  }
  void TearDown() override {
    // The order is the test's own handle first, then the game's, then the virtual device, and
    // SDL_Quit last.
    if (stick_ != nullptr) SDL_JoystickClose(stick_);
    releaseJoystick();
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    SDL_Quit();
  }

  void attach() {
    // This is a virtual game-controller joystick with 2 axes, 3 buttons and no hats. The returned
    // device index is kept so TearDown can detach it.
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 3, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);  // the test's own handle, to move the stick
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
  }

  // One turn of the game's loop per waiting event, then frames.
  void turns(int frames) {
    // pollJoystick runs before the queue is drained and again after each event, so eventTurn
    // always sees current stick state. handleJoystickDevice sees each device event before the game
    // turns it into input, so an attach or removal is applied first.
    for (int i = 0; i < frames; ++i) {
      pollJoystick(game_->joystick);
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        handleJoystickDevice(event, game_->joystick);
        eventTurn(*game_, loop_, toInputEvent(event));
        pollJoystick(game_->joystick);
      }
      frameTurn(*game_, loop_);
    }
  }

  // Play on a solid floor across the box.
  void startOnFloor() {
    std::snprintf(game_->world.levelDirectory, sizeof game_->world.levelDirectory, "/nonexistent");
    startPlay(*game_, nullptr);
    Level& level = game_->world.level;
    // Two fixed masses at x = -4.9 and x = 4.9, both at y = -4.9, joined by a Solid link, make a
    // floor spanning the box.
    Particle* a = level.allocate();
    Particle* b = level.allocate();
    a->position = a->previous = Vec4(-4.9f, -4.9f, 0.0f);
    b->position = b->previous = Vec4(4.9f, -4.9f, 0.0f);
    a->fixed = b->fixed = 1;
    level.connect(*a, *b, Solid);
    // The 200 frames let the body drop onto the floor and come to rest before the stick is used.
    turns(200);  // fall and settle
  }

  NullBackend backend_;
  std::vector<FrameVertex> storage_;
  VertexBatch batch_;
  std::unique_ptr<Game> game_;
  LoopState loop_;
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST(JoystickAxis, ScalesToThousands) {
  struct Case {
    Sint16 raw;
    int32_t expected;
  };
  // The cases agree with raw * 1000 / 32767 truncated toward zero. For example, 9830 gives 299.99
  // and so 299, 9831 gives 300.02 and so 300, and -32768 gives -1000.03 and so -1000.
  const Case cases[] = {{-32768, -1000}, {-16384, -500}, {0, 0}, {9830, 299}, {9831, 300}, {32767, 1000}};
  for (const Case& c : cases) EXPECT_EQ(scaleJoystickAxis(c.raw), c.expected) << c.raw;
}

TEST_F(VirtualJoystick, AttachedLaterItSteersRight) {
  startOnFloor();
  attach();
  SDL_JoystickSetVirtualAxis(stick_, 0, 32767);
  const float startX = game_->world.body.position.x;
  turns(60);
  EXPECT_EQ(game_->joystick.lX, 1000);
  // Pushing right shows up as steerRight = -1, while pushing left gives steerLeft = +1.
  EXPECT_EQ(game_->input.steerRight, -1);
  EXPECT_EQ(game_->input.steerLeft, 0);
  // Over 60 frames the body must move more than 0.3 units to the right of where it started.
  EXPECT_GT(game_->world.body.position.x, startX + 0.3f);

  SDL_JoystickSetVirtualAxis(stick_, 0, -32768);
  turns(2);
  EXPECT_EQ(game_->input.steerLeft, 1);
  EXPECT_EQ(game_->input.steerRight, 0);
}

TEST_F(VirtualJoystick, ButtonZeroJumps) {
  startOnFloor();
  attach();
  turns(2);
  const float restY = game_->world.body.position.y;
  // The button stays held, and the peak height is tracked over 30 frames because the body rises
  // and then falls back.
  SDL_JoystickSetVirtualButton(stick_, 0, SDL_PRESSED);
  float highest = restY;
  for (int i = 0; i < 30; ++i) {
    turns(1);
    if (game_->world.body.position.y > highest) highest = game_->world.body.position.y;
  }
  EXPECT_EQ(game_->input.jump, 1);
  EXPECT_GT(highest, restY + 0.2f);
}

TEST_F(VirtualJoystick, PulledOutItLetsGo) {
  // This test skips startOnFloor, since only the input state is checked.
  attach();
  SDL_JoystickSetVirtualAxis(stick_, 0, 32767);
  SDL_JoystickSetVirtualButton(stick_, 2, SDL_PRESSED);
  turns(2);
  ASSERT_EQ(game_->input.steerRight, -1);
  ASSERT_NE(game_->joystick.rgbButtons[2], 0);

  // Detaching raises a removal event that turns() passes to handleJoystickDevice, and that must
  // zero the axis, buttons and steering.
  SDL_JoystickClose(stick_);
  stick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0);
  // Resetting index_ keeps TearDown from detaching the device a second time.
  index_ = -1;
  turns(2);
  EXPECT_EQ(game_->joystick.lX, 0);
  EXPECT_EQ(game_->joystick.rgbButtons[2], 0);
  EXPECT_EQ(game_->input.steerRight, 0);
}

}  // namespace
}  // namespace pw

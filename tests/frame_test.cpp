// SPDX-License-Identifier: MIT
// The frame sequencer and the loop turn, played headless with a recorder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "allocation_counter.h"
#include "frame_fixture.h"

namespace pw {
namespace {

TEST_F(FrameTest, TitleScreenDrawsTheRoomAndTheTitleAndWaits) {
  game->input.mouseX = 0.7f;
  frames(30);
  EXPECT_EQ(game->world.flow.playing, 0);
  EXPECT_EQ(game->input.mouseX, 0.0f);
  ASSERT_EQ(recorder.drawCount(), 6);
  expectDraw(0, TextureName::Exp20, BlendState::Blended);  // floor
  expectDraw(1, TextureName::Exp22, BlendState::Blended);  // left wall
  expectDraw(2, TextureName::Exp22, BlendState::Blended);  // right wall
  expectDraw(3, TextureName::Exp20, BlendState::Blended);  // ceiling
  expectDraw(4, TextureName::Exp20, BlendState::Blended);  // back wall
  expectDraw(5, TextureName::Title, BlendState::Additive);
}

TEST_F(FrameTest, AKeyOrAClickStartsTheFirstLevel) {
  startFromTitle();
  EXPECT_EQ(game->world.flow.levelIndex, 0);
  EXPECT_EQ(game->world.flow.currentTool, kPlayTool);
  EXPECT_EQ(game->world.level.running, 1);
  EXPECT_EQ(looseMasses(), 1);
  EXPECT_EQ(game->world.body.position.x, -4.5f);

  auto clicked = std::make_unique<Game>();
  clicked->batch = &batch;
  std::snprintf(clicked->world.levelDirectory, sizeof clicked->world.levelDirectory, "%s", folder.path().c_str());
  InputEvent click;
  click.type = InputEventType::LeftDown;
  LoopState clickLoop;
  eventTurn(*clicked, clickLoop, click);
  frameTurn(*clicked, clickLoop);
  EXPECT_EQ(clicked->world.flow.playing, 1);
}

TEST_F(FrameTest, PlayFrameFlushesRoomRobotParticlesAndLinks) {
  startFromTitle();
  frames(300);
  ASSERT_EQ(recorder.drawCount(), 11);
  expectDraw(4, TextureName::Exp20, BlendState::Blended);
  expectDraw(5, TextureName::Gradbw, BlendState::Blended);      // robot
  expectDraw(6, TextureName::None, BlendState::Blended);        // the exit's doorway, behind the level
  expectDraw(7, TextureName::Particle, BlendState::Additive);   // masses
  expectDraw(8, TextureName::None, BlendState::Blended);        // links
  expectDraw(9, TextureName::None, BlendState::Blended);        // the arrow to the exit, out of sight
  expectDraw(10, TextureName::Particle, BlendState::Additive);  // the exit's sparks
  // 21 tubes of 14 vertices plus their joins; a sprite per mass and one more
  // per jet mass; a band per link entry.
  EXPECT_GE(recorder.drawAt(5).count, 21 * 14);
  EXPECT_EQ(game->world.walker.alive, 1);
}

TEST_F(FrameTest, SteeringPushesAlongTheGroundAndDrivesTheRobot) {
  startFromTitle();
  frames(30);  // settle on the bottom
  ASSERT_GT(game->world.body.groundTimer, 0);
  key(InputEventType::KeyDown, KeyD);
  frames(1);
  EXPECT_FLOAT_EQ(game->world.body.push.x, 0.021f);
  EXPECT_EQ(game->world.body.push.y, 0.0f);
  frames(60);
  EXPECT_GT(game->world.walker.speed, 0.15f);  // driven with d.x limited to 2000
  EXPECT_GT(game->world.body.position.x, -4.0f);

  key(InputEventType::KeyUp, KeyD);
  const float push = game->world.body.push.x;
  frames(1);
  EXPECT_FLOAT_EQ(game->world.body.push.x, push * 0.9f);
}

TEST_F(FrameTest, TheDriveVectorTurnsTheRobotTheWaySteered) {
  startFromTitle();
  frames(30);
  key(InputEventType::KeyDown, KeyD);
  frames(1);
  EXPECT_FLOAT_EQ(game->world.walker.steerDirection.x, 1.0f);
  key(InputEventType::KeyUp, KeyD);
  key(InputEventType::KeyDown, KeyA);
  frames(1);
  EXPECT_FLOAT_EQ(game->world.walker.steerDirection.x, -1.0f);
  // Both keys: no steering, the robot keeps its last direction.
  key(InputEventType::KeyDown, KeyD);
  frames(1);
  EXPECT_FLOAT_EQ(game->world.walker.steerDirection.x, -1.0f);
}

TEST_F(FrameTest, EditorModeStartsEmptyAndDrawsTheCursorAndToolbar) {
  game->world.flow.levelSequenceMode = 0;
  game->world.flow.currentTool = 3;
  startFromTitle();
  EXPECT_EQ(game->world.level.count, 0);
  EXPECT_EQ(game->world.flow.currentTool, 3);
  frames(1);
  ASSERT_EQ(recorder.drawCount(), 7);  // room, robot, cursor: no masses or links to draw
  expectDraw(5, TextureName::Gradbw, BlendState::Blended);
  expectDraw(6, TextureName::Particle, BlendState::Additive);
  EXPECT_EQ(game->world.flow.currentTool, 3);  // the camera does not follow

  InputEvent right;
  right.type = InputEventType::RightDown;
  eventTurn(*game, loop, right);
  frames(1);
  ASSERT_EQ(recorder.drawCount(), 8);
  expectDraw(7, TextureName::Toolhud, BlendState::Additive);
}

TEST_F(FrameTest, JumpNeedsGroundAndFollowsTheTilt) {
  startFromTitle();
  frames(30);
  PlayerBody& body = game->world.body;
  ASSERT_GT(body.groundTimer, 0);
  key(InputEventType::KeyDown, KeyW);
  frames(1);
  // The jump frame adds 0.05 up; the body step then adds gravity.
  EXPECT_NEAR(body.velocity.y, 0.05f * std::cos(game->world.walker.body.tilt) - 0.001f, 0.0011f);
  EXPECT_GT(body.velocity.y, 0.04f);
  EXPECT_EQ(body.groundTimer, 0);
  const float vy = body.velocity.y;
  frames(1);  // still held, but in the air: no second jump
  EXPECT_LT(body.velocity.y, vy);
}

TEST_F(FrameTest, ReleasingXKillsOnceAndTheRestartedRobotLives) {
  startFromTitle();
  frames(10);
  key(InputEventType::KeyDown, KeyX);
  key(InputEventType::KeyUp, KeyX);
  EXPECT_EQ(game->world.walker.alive, 0);
  frames(150);
  EXPECT_EQ(game->world.walker.alive, 0);
  frames(1);  // the death timer passed 15: the level reloads
  EXPECT_EQ(game->world.walker.alive, 1);
  // The release is still the last event and is mapped after every frame.
  frames(300);
  EXPECT_EQ(game->world.walker.alive, 1);
}

TEST_F(FrameTest, GoalLoadsTheNextLevelAndTheClosingLevelReturnsToTitle) {
  startFromTitle();
  GameWorld& world = game->world;
  world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  EXPECT_EQ(world.flow.levelIndex, 1);
  EXPECT_EQ(looseMasses(), 2);
  EXPECT_EQ(world.body.position.x < 0.0f, true);

  world.flow.levelIndex = kClosingLevel;
  loadLevel(world, kClosingLevel);
  world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  EXPECT_EQ(world.flow.playing, 0);
  EXPECT_EQ(world.flow.levelIndex, 0);
  EXPECT_EQ(recorder.drawCount(), 12);  // the play steps still ran once, with the exit, its arrow and the flash
  frames(1);
  expectDraw(5, TextureName::Title, BlendState::Additive);
  expectDraw(6, TextureName::None, BlendState::Blended);  // the run's time and deaths
}

TEST_F(FrameTest, MissingLevelIsReportedAndPlayGoesOn) {
  startFromTitle();
  char name[32];
  levelFileName(1, name, sizeof name);
  std::remove((folder.path() + "/" + name).c_str());
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  recorder.clearDraws();
  const LevelFileResult result = frameTurn(*game, loop);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(std::string(result.reason).find("Level2.lev"), std::string::npos);
  EXPECT_EQ(game->world.flow.levelIndex, 1);
  EXPECT_EQ(looseMasses(), 1);  // level 1 stays
  EXPECT_EQ(game->world.body.position.x < 0.0f, true);
  EXPECT_EQ(game->world.level.running, 1);
}

TEST_F(FrameTest, PlayFramesAllocateNothing) {
  startFromTitle();
  key(InputEventType::KeyDown, KeyD);
  frames(10);
  const long before = g_allocations.load();
  for (int i = 0; i < 1000; ++i) {
    recorder.clearDraws();
    frameTurn(*game, loop);
    if (i == 500) {
      InputEvent e;
      e.type = InputEventType::KeyUp;
      e.key = KeyX;
      eventTurn(*game, loop, e);  // a death and a restart in between
    }
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
}  // namespace pw

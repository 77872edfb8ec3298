// SPDX-License-Identifier: MIT
#include "game/frame.h"

#include <cstdio>

#include "game/game.h"
#include "game/hud.h"
#include "game/play_events.h"
#include "game/screen_overlay.h"
#include "level/level_drawing.h"
#include "level/level_sequence.h"
#include "level/level_step.h"
#include "render/billboard.h"
#include "render/render_backend.h"
#include "render/room.h"
#include "walker/limb_mesh.h"

namespace pw {

namespace {

constexpr float kCursorScale = 5.0f;    // mouse -1..1 to world units
constexpr float kDriveGain = 20000.0f;  // body velocity to the robot's drive
constexpr float kSteerDeadZone = 0.1f;
constexpr float kPushGain = 0.021f;  // steering push per step
constexpr float kSteerTorqueGain = 100000.0f;
constexpr float kSteerTorqueLimit = 2000.0f;
constexpr float kPushDecay = 0.9f;
constexpr float kVelocityXDecay = 0.98f;
constexpr float kJumpImpulse = 0.05f;
constexpr float kCursorHalfSize = 0.5f;

float clampTo(float v, float limit) {
  if (v > limit) return limit;
  if (v < -limit) return -limit;
  return v;
}

// Keeps the first non-ok result of the frame.
void keepFailure(LevelFileResult& kept, const LevelFileResult& result) {
  if (kept.ok() && !result.ok()) kept = result;
}

// The steering push along the surface the body stands on; returns its length.
float steer(PlayerBody& body, float sign) {
  Vec4 a = cross(body.up, Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  a *= sign * kPushGain;
  Vec4 p = a - body.groundNormal * dot(body.groundNormal, a);
  p.w = 1.0f;
  body.push = p;
  return length(p);
}

// Turns steering and jump into the body's push and velocity and the robot's drive.
void applySteering(Game& game) {
  PlayerBody& body = game.world.body;
  Walker& walker = game.world.walker;
  const InputState& input = game.input;

  const float tilt = walker.body.tilt;
  Mat4 untilt = identityMatrix();
  RotZ(untilt, -tilt);
  Vec4 drive = transformDirection(untilt, body.velocity * kDriveGain);

  if (body.groundTimer == 0) body.groundNormal = Vec4(0.0f, 0.0f, 0.0f, 1.0f);

  Vec4 jump(0.0f, 0.0f, 0.0f, 1.0f);
  if (input.jump && body.groundTimer != 0) {
    // No steering and no velocity decay on the frame of a jump.
    jump = Vec4(0.0f, kJumpImpulse, 0.0f, 1.0f);
    body.groundTimer = 0;
    game.sounds.push(SoundCue::Jump);
  } else {
    const float s = static_cast<float>(input.steerLeft + input.steerRight);
    if (s > kSteerDeadZone) {
      drive.x = -kSteerTorqueGain * steer(body, -1.0f);
    } else if (s < -kSteerDeadZone) {
      drive.x = kSteerTorqueGain * steer(body, 1.0f);
    } else {
      drive.x = 0.0f;
      body.push *= kPushDecay;
    }
    body.velocity.x *= kVelocityXDecay;
  }
  // The jump follows the robot's tilted up direction.
  Mat4 tiltRotation = identityMatrix();
  RotZ(tiltRotation, tilt);
  body.velocity += transformDirection(tiltRotation, jump);

  drive.x = clampTo(drive.x, kSteerTorqueLimit);
  walker.drive(drive);
}

// The goal moves on to the next level or, after the closing level, the title.
void checkGoalAndNote(Game& game, LevelFileResult& loads) {
  const GameFlow& flow = game.world.flow;
  const int32_t level = flow.levelIndex;
  keepFailure(loads, checkGoal(game.world));
  if (flow.levelIndex != level || flow.playing == 0) noteLevelWon(game, level);
}

// The level, its particles and links as they stand, and in the level
// sequence the exit's doorway behind them. Shared by play and the held
// picture of a pause.
void drawLevel(Game& game) {
  VertexBatch& batch = *game.batch;
  const GameWorld& world = game.world;
  if (world.flow.levelSequenceMode != 0) DrawGoalDoorway(game);
  ResetBatch(batch);
  batch.doubleNext = 0;
  drawParticles(world.level, batch, game.camera.view);
  FlushAdditive(batch, 0);

  ResetBatch(batch);
  drawLinks(world.level, batch);
  FlushBlended(batch, 5);
}

void playSteps(Game& game, Vec4 cursor, LevelFileResult& loads) {
  GameWorld& world = game.world;
  VertexBatch& batch = *game.batch;
  if (game.session.restartPending) keepFailure(loads, restartLevel(game));
  checkGoalAndNote(game, loads);
  keepFailure(loads, checkRestart(world));

  cursor.x = clampTo(cursor.x, 5.0f);
  cursor.y = clampTo(cursor.y, 5.0f);

  const PlayerBody& body = world.body;
  Walker& walker = world.walker;
  walker.anchor = Vec4(body.position.x, body.position.y, 0.0f, body.position.w);
  walker.body.up = body.up;
  walker.grounded = body.groundTimer != 0 ? 1 : 0;

  applySteering(game);
  updateEditor(world, game.input, game.editor, game.fileChooser);

  stepLevel(world.level);
  const bool standingBefore = world.body.groundTimer != 0;
  stepPlayerBody(world.level, world.body, walker);
  noteStep(game, standingBefore);

  ResetBatch(batch);
  walker.advance(world.level.particles, game.joystick, batch);
  FlushBlended(batch, 2);
  drawLevel(game);

  ResetBatch(batch);
  if (world.flow.levelSequenceMode == 0) {
    DrawBillboard(batch, game.camera.view, cursor, kCursorHalfSize);
    FlushAdditive(batch, 0);
    ResetBatch(batch);
    if (game.input.overlayToggle) {
      DrawScreenOverlay(batch, game.camera);
      FlushAdditive(batch, 1);
    }
  }
  noteFrameEnd(game);
  if (world.flow.levelSequenceMode != 0) DrawPlayHud(game);
}

// Paused: no step at all; the picture of the last step, dimmed, with the panel.
void pausedSteps(Game& game) {
  VertexBatch& batch = *game.batch;
  ResetBatch(batch);
  LimbRings rings;
  drawWalkerBody(game.world.walker.body, batch, rings);
  FlushBlended(batch, 2);
  drawLevel(game);
  if (game.world.flow.levelSequenceMode != 0) DrawGoalMarker(game);
  DrawPausePanel(game);
}

// With saved progress, left and right choose among the levels reached and
// any other fresh press starts the chosen one; without, any fresh press
// starts the first. Never a held key's repeat or re-mapping.
int32_t titleStart(Game& game) {
  const InputState& input = game.input;
  const Progress* progress = game.progress;
  if (progress == nullptr || !progress->any()) return input.freshPress ? 0 : -1;
  int32_t& chosen = game.session.titleLevel;
  chosen += input.titleChoice;
  if (chosen > progress->furthestLevel) chosen = progress->furthestLevel;
  if (chosen < 0) chosen = 0;
  return input.freshPress && input.titleChoice == 0 ? chosen : -1;
}

void titleSteps(Game& game, LevelFileResult& loads) {
  VertexBatch& batch = *game.batch;
  ResetBatch(batch);
  DrawScreenOverlay(batch, game.camera);
  FlushAdditive(batch, 3);
  const int32_t level = titleStart(game);
  DrawTitleHud(game);
  if (level < 0) return;
  keepFailure(loads, startPlayAtLevel(game, level));
  notePlayStarted(game);
}

}  // namespace

namespace {

// The title gives way to play: the body at the start and, in the game, an
// empty level for the first to load into. False in editor mode, where the
// level is the one the editor started with: empty, or a restored copy of
// unsaved changes.
bool beginPlay(Game& game, int32_t level) {
  GameWorld& world = game.world;
  world.body.position = kPlayerStart;
  world.body.velocity = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
  world.flow.playing = 1;
  world.flow.levelIndex = 0;
  if (world.flow.levelSequenceMode == 0) {
    game.editor.history.reserve();  // now, not in the frame of the first edit
    return false;
  }
  world.level.reset();
  world.flow.levelIndex = level;
  return true;
}

LevelFileResult runLevel(GameWorld& world, const LevelFileResult& result) {
  world.level.run();
  world.flow.currentTool = kPlayTool;
  return result;
}

}  // namespace

LevelFileResult startPlay(Game& game, const char* levelPath) {
  if (levelPath == nullptr) return startPlayAtLevel(game, 0);
  if (!beginPlay(game, 0)) return LevelFileResult{};
  GameWorld& world = game.world;
  const LevelFileResult result = loadFile(world.level, levelPath);
  // A path too long to keep would restart some other file: play it, but as
  // the first of the sequence.
  const int kept = std::snprintf(world.singleLevel, sizeof world.singleLevel, "%s", levelPath);
  if (!result.ok() || kept < 0 || static_cast<size_t>(kept) >= sizeof world.singleLevel) world.singleLevel[0] = '\0';
  return runLevel(world, result);
}

LevelFileResult startPlayAtLevel(Game& game, int32_t level) {
  if (level < 0 || level > kClosingLevel) level = 0;
  game.world.singleLevel[0] = '\0';
  if (!beginPlay(game, level)) return LevelFileResult{};
  return runLevel(game.world, loadLevel(game.world, level));
}

LevelFileResult runFrame(Game& game) {
  LevelFileResult loads;
  game.sounds.clear();
  InputState& input = game.input;
  if (game.world.flow.playing == 0) input.mouseX = input.mouseY = 0.0f;
  const Vec4 cursor(kCursorScale * input.mouseX, kCursorScale * input.mouseY, 0.0f, 1.0f);

  VertexBatch& batch = *game.batch;
  RenderBackend* backend = batch.backend;
  if (backend != nullptr && !backend->beginScene()) return loads;

  const bool paused = game.world.flow.playing != 0 && game.session.paused;
  if (!paused) game.session.clock += 1;  // a held picture does not pulse
  if (!paused) {
    UpdateCamera(game.camera, game.world.flow, game.world.body, backend);
  } else if (backend != nullptr) {
    backend->setViewProjection(game.camera.view, game.camera.projection);  // the eye holds still
  }
  ResetBatch(batch);
  DrawRoom(batch);
  // Decided once: a step that changes `playing` takes effect next frame.
  if (game.world.flow.playing == 0) {
    titleSteps(game, loads);
  } else if (paused) {
    pausedSteps(game);
  } else {
    playSteps(game, cursor, loads);
  }
  if (backend != nullptr) backend->endScene();
  return loads;
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "game/hud.h"

#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "level/level_sequence.h"
#include "render/billboard.h"
#include "render/flat_text.h"

namespace pw {

namespace {

// The HUD lies this far in front of the eye, past the near plane (1) and in
// front of the level (at least 4 away). The view spans -d..d there.
constexpr float kHudDistance = 1.5f;
// The picture is stretched to a 4:3 window: narrower pixels look square.
constexpr float kAspectCorrection = 0.75f;
// The goal region is the box's bottom right corner: x from 4.7 to kBoxEdge (5) and y from the
// floor (-5) up to -4.6, so 0.3 wide and 0.4 tall; the doorway reaches up to -3.4.
constexpr float kGoalLeft = 4.7f;  // the goal region of the level sequence
constexpr float kGoalTop = -4.6f;
constexpr float kBoxEdge = 5.0f;
constexpr float kDoorwayTop = kGoalTop + 1.2f;

const Vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Vec4 kGold(1.0f, 0.8f, 0.35f, 1.0f);
const Vec4 kExitGreen(0.3f, 1.0f, 0.55f, 1.0f);

// Font pixel `height` as a fraction of the half-height of the view.
TextSize textSize(float height) { return TextSize{height * kHudDistance * kAspectCorrection, height * kHudDistance}; }

// A point of the view: x and y from -1 (left, bottom) to 1.
Vec4 screenPoint(const Camera& camera, float x, float y) {
  // At distance d the 90 degree view spans -d..d, so scaling by kHudDistance and stepping
  // kHudDistance ahead puts x = 1 exactly on the right edge: eye.x + 1.5 at depth 1.5 gives
  // viewPosition 1.5 / 1.5 = 1.
  const Vec4& eye = camera.cameraPoint;
  return Vec4(eye.x + x * kHudDistance, eye.y + y * kHudDistance, eye.z + kHudDistance, 1.0f);
}

void text(Game& game, const char* line, float x, float y, float height, Vec4 colour, float alpha) {
  // The alpha argument replaces the colour's own, so the same colour constants serve fading and
  // steady text.
  colour.w = alpha;
  DrawFlatText(*game.batch, line, screenPoint(game.camera, x, y), textSize(height), colour);
}

// A rectangle of the view, x and y from -1 to 1.
void screenRect(Game& game, float x0, float y0, float x1, float y1, const Vec4& colour) {
  const Vec4 a = screenPoint(game.camera, x0, y0);
  const Vec4 b = screenPoint(game.camera, x1, y1);
  // Both corners lie at the same depth, so the rectangle is flat at the HUD's distance and covers
  // the chosen share of the view.
  DrawFlatRect(*game.batch, a.x, a.y, b.x, b.y, a.z, colour);
}

// A 0..1 sine on the session clock with a period of about 78 frames; the clock stops while paused,
// so the pulse holds still with the picture.
float goalPulse(const Game& game) { return 0.5f + 0.5f * std::sin(static_cast<float>(game.session.clock) * 0.08f); }

float fadeOut(int32_t framesLeft, int32_t fadeFrames) {
  // Full strength until fewer than fadeFrames remain, then linear: 20 frames left of a 40-frame
  // fade gives 0.5.
  return framesLeft >= fadeFrames ? 1.0f : static_cast<float>(framesLeft) / static_cast<float>(fadeFrames);
}

void levelTitle(int32_t level, char* out, size_t capacity) {
  // Levels are counted from 0 but shown from 1; the closing level gets a name instead of a number.
  if (level == kClosingLevel) {
    std::snprintf(out, capacity, "FINALE");
  } else {
    std::snprintf(out, capacity, "LEVEL %d", level + 1);
  }
}

void drawBanner(Game& game) {
  PlaySession& s = game.session;
  if (s.bannerFrames <= 0) return;
  // Alpha is taken before the count drops, so the last drawn frame (1 left) has alpha 1/40 and the
  // banner never shows at 0.
  const float alpha = fadeOut(s.bannerFrames, 40);
  s.bannerFrames -= 1;
  const int32_t level = game.world.flow.levelIndex;
  char title[32];
  levelTitle(level, title, sizeof title);
  VertexBatch& batch = *game.batch;
  ResetBatch(batch);
  screenRect(game, -1.0f, 0.48f, 1.0f, 0.86f, Vec4(0.0f, 0.0f, 0.0f, 0.55f * alpha));
  text(game, title, 0.0f, 0.80f, 0.018f, kGold, alpha);
  text(game, levelName(level), 0.0f, 0.64f, 0.014f, kWhite, alpha);
  FlushBlended(batch, 5);
}

void drawWinFlash(Game& game) {
  PlaySession& s = game.session;
  if (s.flashFrames <= 0) return;
  // Unlike the banner, the flash fades over its whole length: full on the first frame, linear down
  // to 1/kWinFlashFrames on the last.
  const float alpha = static_cast<float>(s.flashFrames) / static_cast<float>(kWinFlashFrames);
  s.flashFrames -= 1;
  VertexBatch& batch = *game.batch;
  ResetBatch(batch);
  screenRect(game, -1.0f, -1.0f, 1.0f, 1.0f, Vec4(0.85f, 1.0f, 0.9f, 0.7f * alpha));
  text(game, "CLEAR!", 0.0f, 0.12f, 0.03f, kWhite, alpha);
  FlushBlended(batch, 5);
}

// While the exit is out of the view, an arrow at the view's edge points at it.
void drawExitArrow(Game& game, const Vec4& goal) {
  const Vec4& eye = game.camera.cameraPoint;
  float x = 0.0f, y = 0.0f;
  // A goal at or behind the eye's depth gets no arrow.
  if (!viewPosition(game.camera, goal, x, y)) return;
  if (std::fabs(x) < kInSightShare && std::fabs(y) < kInSightShare) return;
  // The label is pinned inside -0.82..0.82 across and -0.9..0.85 up and down, so a far goal puts
  // it at the edge on its side.
  x = std::fmax(-0.82f, std::fmin(0.82f, x));
  y = std::fmax(-0.9f, std::fmin(0.85f, y));
  const float pulse = 0.6f + 0.4f * std::sin(static_cast<float>(game.session.clock) * 0.15f);
  // The direction comes from the goal's offset from the eye, not from the clamped position.
  const char* label = (goal.x - eye.x) >= 0.0f ? "EXIT >" : "< EXIT";
  ResetBatch(*game.batch);
  text(game, label, x, y, 0.012f, kExitGreen, pulse);
  FlushBlended(*game.batch, 5);
}

}  // namespace

void formatPlayTime(int32_t frames, char* out, size_t capacity) {
  if (frames < 0) frames = 0;
  // Truncating to tenths, 3725 frames give 620 tenths: 620 / 600 = 1 minute, 620 / 10 % 60 = 2
  // seconds, 620 % 10 = 0, so "1:02.0".
  const int32_t tenths = frames / 6;  // 60 frames a second
  std::snprintf(out, capacity, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
}

void DrawGoalDoorway(Game& game) {
  VertexBatch& batch = *game.batch;
  const float pulse = goalPulse(game);
  // A doorway of light taller than the goal region, just behind the level's
  // plane so the level draws over it; the region itself glows brightest.
  ResetBatch(batch);
  Vec4 glow = kExitGreen;
  // The outer glow's alpha swings 0.3..0.5 and the inner one's 0.55..0.85 with the pulse; the
  // inner rectangle sits at depth 0.04, nearer than the outer one at 0.05.
  glow.w = 0.3f + 0.2f * pulse;
  DrawFlatRect(batch, kGoalLeft - 0.1f, -kBoxEdge, kBoxEdge, kDoorwayTop, 0.05f, glow);
  glow.w = 0.55f + 0.3f * pulse;
  DrawFlatRect(batch, kGoalLeft, -kBoxEdge, kBoxEdge, kGoalTop, 0.04f, glow);
  FlushBlended(batch, 5);
}

void DrawGoalMarker(Game& game) {
  VertexBatch& batch = *game.batch;
  const float pulse = goalPulse(game);
  // The centre of the goal region across (4.85), half a unit above the floor (-4.5).
  const Vec4 goal(0.5f * (kGoalLeft + kBoxEdge), -kBoxEdge + 0.5f, 0.0f, 1.0f);
  drawExitArrow(game, goal);

  // A halo over the doorway and sparks rising up its sides.
  ResetBatch(batch);
  DrawBillboard(batch, game.camera.view, Vec4(goal.x, kGoalTop, 0.0f, 1.0f), 0.5f + 0.15f * pulse);
  constexpr int kSparks = 10;
  for (int i = 0; i < kSparks; ++i) {
    // Each spark is offset by a tenth of a cycle, and a cycle lasts about 83 frames; fmod wraps
    // rise back to 0 at the top.
    const float phase = static_cast<float>(game.session.clock) * 0.012f + static_cast<float>(i) / kSparks;
    const float rise = std::fmod(phase, 1.0f);
    // Rise 0..1 spans the floor (-5) to the doorway's top (-3.4); even sparks climb the left side
    // and odd ones the right.
    const float y = -kBoxEdge + rise * (kDoorwayTop + kBoxEdge);
    const float x = (i % 2 == 0) ? kGoalLeft - 0.08f : kBoxEdge - 0.08f;
    // The spark shrinks from 0.2 to 0.08 as it climbs.
    DrawBillboard(batch, game.camera.view, Vec4(x, y, 0.0f, 1.0f), 0.2f * (1.0f - 0.6f * rise));
  }
  FlushAdditive(batch, 0);
}

void DrawPlayHud(Game& game) {
  // The flash comes last so it covers banner and marker; the closing reset leaves the batch empty
  // for whatever follows.
  DrawGoalMarker(game);
  drawBanner(game);
  drawWinFlash(game);
  ResetBatch(*game.batch);
}

void DrawPausePanel(Game& game) {
  VertexBatch& batch = *game.batch;
  const PlaySession& s = game.session;
  ResetBatch(batch);
  // The whole view is dimmed first, then the panel box is drawn over it.
  screenRect(game, -1.0f, -1.0f, 1.0f, 1.0f, Vec4(0.0f, 0.0f, 0.0f, 0.6f));
  screenRect(game, -0.72f, -0.62f, 0.72f, 0.66f, Vec4(0.05f, 0.08f, 0.14f, 0.85f));
  text(game, "PAUSED", 0.0f, 0.56f, 0.026f, kGold, 1.0f);
  char line[96], time[24];
  float y = 0.3f;
  // Times and deaths exist only in the level sequence; in editor mode the panel shows only the
  // keys.
  if (game.world.flow.levelSequenceMode != 0) {
    char title[32];
    levelTitle(game.world.flow.levelIndex, title, sizeof title);
    std::snprintf(line, sizeof line, "%s: %s", title, levelName(game.world.flow.levelIndex));
    text(game, line, 0.0f, y, 0.011f, kWhite, 1.0f);
    formatPlayTime(s.level.frames, time, sizeof time);
    std::snprintf(line, sizeof line, "TIME %s   DEATHS %d", time, s.level.deaths);
    text(game, line, 0.0f, y - 0.1f, 0.011f, kWhite, 1.0f);
    formatPlayTime(s.run.frames, time, sizeof time);
    std::snprintf(line, sizeof line, "THIS RUN %s   DEATHS %d", time, s.run.deaths);
    text(game, line, 0.0f, y - 0.2f, 0.011f, Vec4(0.7f, 0.8f, 0.9f, 1.0f), 1.0f);
  }
  const char* const keys[] = {"P  RESUME", "R  RESTART LEVEL", "M  SOUND ON / OFF", "ESC  QUIT"};
  y = -0.1f;
  for (const char* k : keys) {
    text(game, k, 0.0f, y, 0.011f, Vec4(0.6f, 0.85f, 1.0f, 1.0f), 1.0f);
    y -= 0.11f;
  }
  FlushBlended(batch, 5);
  ResetBatch(batch);
}

void DrawTitleHud(Game& game) {
  VertexBatch& batch = *game.batch;
  const PlaySession& s = game.session;
  char line[96], time[24];
  ResetBatch(batch);
  if (s.runFinished) {
    formatPlayTime(s.run.frames, time, sizeof time);
    std::snprintf(line, sizeof line, "YOU MADE IT!  TIME %s   DEATHS %d", time, s.run.deaths);
    text(game, line, 0.0f, 0.78f, 0.011f, kGold, 1.0f);
  }
  const Progress* progress = game.progress;
  if (progress != nullptr && progress->any()) {
    const int32_t level = s.titleLevel;
    char title[32];
    levelTitle(level, title, sizeof title);
    // CONTINUE marks the furthest level reached; the arrows show only where left or right can
    // still move the choice, matching titleStart's clamp to 0..furthestLevel.
    const bool newest = level == progress->furthestLevel;
    std::snprintf(line, sizeof line, "%s %s%s%s", newest ? "CONTINUE:" : "PLAY:", level > 0 ? "< " : "", title,
                  level < progress->furthestLevel ? " >" : "");
    text(game, line, 0.0f, -0.14f, 0.012f, kExitGreen, 1.0f);
    // A best time of 0 frames counts as none recorded.
    if (progress->bestFrames[level] != 0) {
      formatPlayTime(progress->bestFrames[level], time, sizeof time);
      std::snprintf(line, sizeof line, "%s   BEST %s", levelName(level), time);
    } else {
      std::snprintf(line, sizeof line, "%s", levelName(level));
    }
    text(game, line, 0.0f, -0.23f, 0.009f, kWhite, 0.9f);
  }
  // Everything the title shows goes out in this one blended flush.
  FlushBlended(batch, 5);
  ResetBatch(batch);
}

}  // namespace pw

// SPDX-License-Identifier: MIT
// Levels that blow up (masses thrown to huge or non-finite values) must not
// take the player body, the camera or the robot with them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "game/camera.h"
#include "game/frame.h"
#include "game/game.h"
#include "level/level_step.h"
#include "render/null_backend.h"
#include "render/vertex_batch.h"

namespace pw {
namespace {

bool finite(const Vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Particle& put(Level& level, float x, float y) {
  Particle* p = level.allocate();
  p->position = p->previous = Vec4(x, y, 0);
  return *p;
}

struct WildLevel {
  const char* name;
  std::function<void(Level&)> build;
};

const WildLevel kWildLevels[] = {
    // The editor can make this one: every mass dragged onto one point.
    {"100 solid masses on one point, each linked to ten",
     [](Level& level) {
       for (int i = 0; i < kLevelSlots; ++i) put(level, -4.0f, -4.5f).solid = 1;
       for (int i = 0; i < kLevelSlots; ++i)
         for (int k = 1; k <= kMaxLinks / 2; ++k)
           level.connect(level.particles[i], level.particles[(i + k) % kLevelSlots], Solid);
     }},
    // The reader refuses these; a level can still get there in memory.
    {"a solid link to a mass at 1e30",
     [](Level& level) {
       Particle& a = put(level, -4.5f, -4.6f);
       a.fixed = 1;
       level.connect(a, put(level, 1e30f, 1e30f), Solid);
     }},
    {"links of rest length 3e38 around the start",
     [](Level& level) {
       Particle& a = put(level, -4.6f, -4.6f);
       Particle& b = put(level, -4.4f, -4.6f);
       level.connect(a, b, Solid);
       level.connect(a, put(level, -4.5f, -4.4f), Hazard);
       for (Particle* p : {&a, &b}) p->links[0].restLength = 3e38f;
     }},
};

TEST(WildLevel, BodyCameraAndRobotStayFinite) {
  static NullBackend backend;
  for (const WildLevel& wild : kWildLevels) {
    SCOPED_TRACE(wild.name);
    auto game = std::make_unique<Game>();
    game->batch = &frameBatch();
    game->batch->backend = &backend;
    game->world.flow.levelSequenceMode = 0;
    ASSERT_TRUE(startPlay(*game, nullptr).ok());
    wild.build(game->world.level);
    game->world.level.run();
    game->world.flow.currentTool = kPlayTool;  // the camera follows the body
    game->input.steerRight = -1;               // walking right, into whatever is there
    bool levelBlewUp = false;
    for (int frame = 0; frame < 600; ++frame) {
      runFrame(*game);
      const PlayerBody& body = game->world.body;
      ASSERT_TRUE(finite(body.position) && finite(body.velocity)) << "frame " << frame;
      ASSERT_LE(std::fabs(body.position.x), 10.0f) << "frame " << frame;
      ASSERT_LE(std::fabs(body.position.y), 10.0f) << "frame " << frame;
      ASSERT_TRUE(finite(game->camera.cameraPoint)) << "frame " << frame;
      for (const Particle& p : game->world.walker.body.particles) ASSERT_TRUE(finite(p.position)) << "frame " << frame;
      for (const Particle& p : game->world.level.particles)
        levelBlewUp = levelBlewUp || (p.inUse && !(std::fabs(p.position.y) < 1e6f));
    }
    EXPECT_TRUE(levelBlewUp) << "the case no longer blows the level up: it tests nothing";
  }
}

// What a contact with a level gone non-finite leaves behind: the step that
// would carry it into the body is undone, and the camera recovers its eye.
TEST(WildLevel, ANonFiniteStepIsUndoneAndTheCameraRecovers) {
  auto world = std::make_unique<GameWorld>();
  world->level.reset();
  world->level.run();
  PlayerBody& body = world->body;
  const float nan = std::nanf("");
  const Vec4 wild[] = {Vec4(nan, 0.0f, 0.0f), Vec4(0.0f, -nan, 0.0f), Vec4(0.0f, 0.0f, 1e30f)};
  for (const Vec4& velocity : wild) {
    body.position = Vec4(1.0f, -4.7f, 0.0f);
    body.velocity = velocity;
    body.up = Vec4(nan, nan, 0.0f);
    stepPlayerBody(world->level, body, world->walker);
    EXPECT_EQ(body.position.x, 1.0f);
    EXPECT_EQ(body.position.y, -4.7f);
    EXPECT_TRUE(finite(body.velocity));
    EXPECT_TRUE(finite(body.up));
  }

  Camera camera;
  GameFlow flow;
  flow.currentTool = kPlayTool;
  camera.cameraPoint = Vec4(nan, 1e38f, -4.0f);
  body.position = Vec4(2.0f, 2.0f, 0.0f);
  UpdateCamera(camera, flow, body, nullptr);
  EXPECT_TRUE(finite(camera.cameraPoint));
  for (int frame = 0; frame < 200; ++frame) UpdateCamera(camera, flow, body, nullptr);
  EXPECT_NEAR(camera.cameraPoint.x, 1.0f, 1e-3f);  // following again: half the body's offset
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
// The peer the full level is measured against: Box2D stepping the closest
// fair scene. A 10 x 10 lattice of small circles (radius 0.1, as our balls
// push apart at 0.2) 0.9 by 0.85 apart like the full level, joined to their
// right and upper neighbours and every other one diagonally by rigid
// distance joints (about 240), the bottom row fixed, inside four walls, under
// gravity, never sleeping, stepped at 60 Hz with 8 velocity and 3 position
// iterations. Box2D runs a broad phase and solves contacts and joints
// iteratively; our step relaxes links once and sweeps every solid particle
// against every Solid/Hazard link entry in a fixed order.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

namespace {

constexpr int kSide = 10;

b2Body* addCircle(b2World& world, float x, float y, bool fixed) {
  b2BodyDef def;
  def.type = fixed ? b2_staticBody : b2_dynamicBody;
  def.position.Set(x, y);
  b2Body* body = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 0.1f;
  body->CreateFixture(&circle, 1.0f);
  return body;
}

void join(b2World& world, b2Body* a, b2Body* b) {
  b2DistanceJointDef def;
  def.Initialize(a, b, a->GetPosition(), b->GetPosition());
  world.CreateJoint(&def);
}

void addWalls(b2World& world) {
  b2BodyDef def;
  b2Body* walls = world.CreateBody(&def);
  const b2Vec2 corners[4] = {{-5.0f, -5.0f}, {5.0f, -5.0f}, {5.0f, 5.0f}, {-5.0f, 5.0f}};
  for (int i = 0; i < 4; ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
    walls->CreateFixture(&edge, 0.0f);
  }
}

std::unique_ptr<b2World> lattice(int& joints) {
  auto world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
  world->SetAllowSleeping(false);
  addWalls(*world);
  b2Body* grid[kSide * kSide];
  for (int i = 0; i < kSide * kSide; ++i)
    grid[i] = addCircle(*world, -4.5f + 0.9f * (i % kSide), -4.0f + 0.85f * (i / kSide), i < kSide);
  joints = 0;
  for (int i = 0; i < kSide * kSide; ++i) {
    const int column = i % kSide, row = i / kSide;
    if (column + 1 < kSide) join(*world, grid[i], grid[i + 1]), ++joints;
    if (row + 1 < kSide) join(*world, grid[i], grid[i + kSide]), ++joints;
    if (i % 2 == 0 && column + 1 < kSide && row + 1 < kSide) join(*world, grid[i], grid[i + kSide + 1]), ++joints;
  }
  return world;
}

void BM_Box2DLatticeStep(benchmark::State& state) {
  int joints = 0;
  std::unique_ptr<b2World> world = lattice(joints);
  for (auto _ : state) world->Step(1.0f / 60.0f, 8, 3);
  state.counters["bodies"] = world->GetBodyCount();
  state.counters["joints"] = joints;
}

BENCHMARK(BM_Box2DLatticeStep);

}  // namespace

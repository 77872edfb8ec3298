// SPDX-License-Identifier: MIT
// Cost of one simulation step of the level plus the player body, with the
// pruned collision search the game uses and with the brute-force reference,
// side by side; and, when Box2D is installed, a peer scene stepped by Box2D
// (box2d_peer.cpp). Compare them within one run, e.g.
//   level_step_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_levels.h"
#include "level/game_world.h"
#include "level/level_step.h"
#include "physics/collision_search.h"

namespace pw {
namespace {

void stepWorld(benchmark::State& state, void (*build)(Level&), CollisionSearch search) {
  const CollisionSearch saved = collisionSearch();
  setCollisionSearch(search);
  auto world = std::make_unique<GameWorld>();
  build(world->level);
  world->level.run();
  world->body.position = kPlayerStart;
  world->body.push = Vec4(0.021f, 0, 0);
  for (auto _ : state) {
    stepLevel(world->level);
    stepPlayerBody(world->level, world->body, world->walker);
    benchmark::DoNotOptimize(world->body.position);
  }
  state.counters["particles"] = world->level.count;
  setCollisionSearch(saved);
}

void BM_StepFullLevel(benchmark::State& state) { stepWorld(state, buildFullLevel, CollisionSearch::Pruned); }
void BM_StepFullLevelBruteForce(benchmark::State& state) {
  stepWorld(state, buildFullLevel, CollisionSearch::BruteForce);
}
void BM_StepTypicalLevel(benchmark::State& state) { stepWorld(state, buildTypicalLevel, CollisionSearch::Pruned); }
void BM_StepTypicalLevelBruteForce(benchmark::State& state) {
  stepWorld(state, buildTypicalLevel, CollisionSearch::BruteForce);
}

BENCHMARK(BM_StepFullLevel);
BENCHMARK(BM_StepFullLevelBruteForce);
BENCHMARK(BM_StepTypicalLevel);
BENCHMARK(BM_StepTypicalLevelBruteForce);

}  // namespace
}  // namespace pw

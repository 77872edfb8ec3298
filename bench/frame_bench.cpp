// SPDX-License-Identifier: MIT
// Cost of one whole play frame: simulation, robot and batch building, with
// the null back end. A sound cue waits at most this long: the frame pushes it
// and the window layer hands it to the mixer as soon as the frame returns.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_levels.h"
#include "game/frame.h"
#include "game/game.h"
#include "render/null_backend.h"

namespace pw {
namespace {

void playFrames(benchmark::State& state, void (*build)(Level&), bool paused = false) {
  static NullBackend backend;
  VertexBatch& batch = frameBatch();
  batch.backend = &backend;
  auto game = std::make_unique<Game>();
  game->batch = &batch;
  GameWorld& world = game->world;
  build(world.level);
  world.level.run();
  world.body.position = kPlayerStart;
  world.flow.playing = 1;
  world.flow.currentTool = kPlayTool;
  game->input.steerRight = -1;
  game->session.paused = paused;
  for (auto _ : state) {
    runFrame(*game);
    benchmark::DoNotOptimize(game->world.body.position);
  }
}

void BM_PlayFrameFullLevel(benchmark::State& state) { playFrames(state, buildFullLevel); }
void BM_PlayFrameTypicalLevel(benchmark::State& state) { playFrames(state, buildTypicalLevel); }

// Paused: the held picture, dimmed, with the panel, and no step.
void BM_PausedFrameFullLevel(benchmark::State& state) { playFrames(state, buildFullLevel, true); }
void BM_PausedFrameTypicalLevel(benchmark::State& state) { playFrames(state, buildTypicalLevel, true); }

BENCHMARK(BM_PlayFrameFullLevel);
BENCHMARK(BM_PlayFrameTypicalLevel);
BENCHMARK(BM_PausedFrameFullLevel);
BENCHMARK(BM_PausedFrameTypicalLevel);

}  // namespace
}  // namespace pw

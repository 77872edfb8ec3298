// SPDX-License-Identifier: MIT
#pragma once
// A headless game for frame tests: a scratch folder holding the whole
// sequence (level n carries n + 1 loose masses up high, so levels tell
// apart), a recording back end, and the loop turn driven by hand.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/frame.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "level/level_sequence.h"
#include "render/recording_backend.h"
#include "scratch_directory.h"

namespace pw {

inline Particle* put(Level& level, float x, float y) {
  Particle* p = level.allocate();
  p->position = p->previous = Vec4(x, y, 0);
  return p;
}

// A floor-level walk with a solid ramp, a rope and a jet; level n of the
// sequence also carries n + 1 loose masses up high so tests can tell levels apart.
inline void buildLevel(Level& level, int n) {
  level.reset();
  Particle* a = put(level, -1, -4.6f);
  Particle* b = put(level, 1, -4.0f);
  a->fixed = b->fixed = 1;
  level.connect(*a, *b, Solid);
  Particle* anchor = put(level, 2, 3);
  anchor->fixed = 1;
  level.connect(*anchor, *put(level, 2.5f, 3), Plain);
  level.connect(*put(level, -3, 2), *put(level, -2.5f, 2), Jet);
  for (int i = 0; i <= n; ++i) put(level, -4.0f + 0.35f * i, 4.5f);
}

class LevelFolder {
 public:
  LevelFolder() {
    auto level = std::make_unique<Level>();
    for (int n = 0; n <= kClosingLevel; ++n) {
      buildLevel(*level, n);
      char name[32];
      levelFileName(n, name, sizeof name);
      EXPECT_TRUE(saveFile(*level, scratch_.file(name).c_str()).ok());
    }
  }
  const std::string& path() const { return scratch_.path(); }

 private:
  ScratchDirectory scratch_;
};

constexpr int32_t kBatchVertices = 1 << 16;

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    batch.vertices = storage.get();
    batch.capacity = kBatchVertices;
    batch.backend = &recorder;
    game->batch = &batch;
    std::snprintf(game->world.levelDirectory, sizeof game->world.levelDirectory, "%s", folder.path().c_str());
  }

  void key(InputEventType type, int32_t k) {
    InputEvent e;
    e.type = type;
    e.key = k;
    eventTurn(*game, loop, e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      recorder.clearDraws();
      ASSERT_TRUE(frameTurn(*game, loop).ok());
    }
  }
  void startFromTitle() {
    key(InputEventType::KeyDown, KeyW);
    key(InputEventType::KeyUp, KeyW);
    frames(1);
    ASSERT_EQ(game->world.flow.playing, 1);
  }
  void expectDraw(int i, TextureName texture, BlendState blend) {
    ASSERT_LT(i, recorder.drawCount());
    EXPECT_EQ(recorder.drawAt(i).texture, texture) << "draw " << i;
    EXPECT_EQ(recorder.drawAt(i).blend, blend) << "draw " << i;
  }
  int32_t looseMasses() const { return game->world.level.count - 6; }

  LevelFolder folder;
  std::unique_ptr<FrameVertex[]> storage = std::make_unique<FrameVertex[]>(kBatchVertices);
  RecordingBackend recorder;
  VertexBatch batch;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  LoopState loop;
};

}  // namespace pw

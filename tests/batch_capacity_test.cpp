// SPDX-License-Identifier: MIT
// The game's vertex batch holds the largest frame a level can make: every
// slot in use, every mass a jet, every mass with all its links, the editor's
// cursor and toolbar on top.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/frame.h"
#include "game/game.h"
#include "render/recording_backend.h"

namespace pw {
namespace {

TEST(BatchCapacity, AFullLevelFrameDropsNothing) {
  auto game = std::make_unique<Game>();
  VertexBatch& batch = frameBatch();
  RecordingBackend recorder;
  batch.backend = &recorder;
  game->batch = &batch;
  game->world.flow.levelSequenceMode = 0;  // the editor: cursor and toolbar too
  startPlay(*game, nullptr);
  game->input.overlayToggle = 1;

  Level& level = game->world.level;
  Particle* masses[kLevelSlots] = {};
  for (int i = 0; i < kLevelSlots; ++i) {
    masses[i] = level.allocate();
    ASSERT_NE(masses[i], nullptr);
    masses[i]->position = masses[i]->previous = Vec4(-4.5f + 0.09f * i, -4.0f + 0.08f * (i % 10), 0.0f, 1.0f);
    masses[i]->jet = 1;
  }
  // Each mass joined to the five after it (wrapping round): ten links each.
  for (int i = 0; i < kLevelSlots; ++i)
    for (int d = 1; d <= kMaxLinks / 2; ++d) level.connect(*masses[i], *masses[(i + d) % kLevelSlots], d % 5);
  for (int i = 0; i < kLevelSlots; ++i) ASSERT_EQ(masses[i]->linkCount, kMaxLinks);

  const int64_t droppedBefore = batch.droppedVertices;
  int32_t largest = 0;
  for (int frame = 0; frame < 3; ++frame) {
    recorder.clearDraws();
    runFrame(*game);
    for (int32_t d = 0; d < recorder.drawCount(); ++d) largest = std::max(largest, recorder.drawAt(d).count);
  }
  batch.backend = nullptr;
  EXPECT_EQ(batch.droppedVertices, droppedBefore);
  // The links' flush: 1,000 bands of 6 vertices.
  EXPECT_EQ(largest, 6000);
  EXPECT_LT(largest * 2, kBatchCapacity) << "less than twice the largest flush spare";
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
#include "render/vertex_batch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render_test_batch.h"

namespace pw {
namespace {

// Used as both colour and normal where the test does not care about either.
const Vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The table matches rounding channel × 255 to the nearest byte, clamped to 0..255: 0.5 gives
// 127.5, which rounds to 128, and 0.998 gives 254.49, which rounds to 254. NaN gives 0.
TEST(ColourPacking, ChannelsBecomeBytes) {
  struct Case {
    float channel;
    uint8_t byte;
  };
  const Case cases[] = {
      {0.5f, 128}, {1.2f, 255}, {-0.3f, 0}, {0.998f, 254}, {0.999f, 255}, {0.0f, 0}, {1.0f, 255}, {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(colourByte(c.channel), c.byte) << "channel " << c.channel;
}

// Alpha 0.2 × 255 = 51 = 0x33 takes the top byte, then red 0xFF, green 0x80 and blue 0x00.
TEST(ColourPacking, AlphaRedGreenBlueFromTheTop) { EXPECT_EQ(packColour(Vec4(1.0f, 0.5f, 0.0f, 0.2f)), 0x33FF8000u); }

TEST(VertexBatch, AppendWritesEveryField) {
  TestBatch<8> t;
  const float uv[2] = {0.25f, 0.75f};
  // The arguments are position, colour, normal and texture coordinate. The colour (0, 0, 1, 1)
  // must pack to 0xFF0000FF.
  AppendVertex(t.batch, Vec4(1, 2, 3, 9), Vec4(0, 0, 1, 1), Vec4(4, 5, 6, 0), uv);
  AppendVertex(t.batch, Vec4(7, 8, 9, 1), kWhite, kWhite, nullptr);
  ASSERT_EQ(t.batch.vertexCount, 2);
  const FrameVertex& a = t.storage[0];
  expectPosition(a, 1, 2, 3);
  EXPECT_EQ(a.nx, 4.0f);
  EXPECT_EQ(a.ny, 5.0f);
  EXPECT_EQ(a.nz, 6.0f);
  EXPECT_EQ(a.colour, 0xFF0000FFu);
  EXPECT_EQ(a.u, 0.25f);
  EXPECT_EQ(a.v, 0.75f);
  EXPECT_EQ(t.storage[1].u, 0.0f);  // no texture coordinate: 0, 0
  EXPECT_EQ(t.storage[1].v, 0.0f);
  // lastPosition keeps the whole Vec4 of the latest append, w included.
  EXPECT_EQ(t.batch.lastPosition.w, 1.0f);
  EXPECT_EQ(t.batch.lastPosition.x, 7.0f);
}

// The vertices sit at x, x+1, x+2 and x+3 on the x axis, so a slot's x tells which vertex landed
// there.
void appendQuad(VertexBatch& batch, float x) {
  for (int k = 0; k < 4; ++k) AppendVertex(batch, Vec4(x + k, 0, 0, 1), kWhite, kWhite, nullptr);
}

// A first quad takes 4 slots plus EndStrip's closing vertex, making 5. EndStrip then sets
// doubleNext, so the next quad's first vertex is written twice, making 6.
TEST(VertexBatch, QuadUsesFiveSlotsOrSixAfterAStrip) {
  TestBatch<32> t;
  appendQuad(t.batch, 0.0f);
  EndStrip(t.batch);
  EXPECT_EQ(t.batch.vertexCount, 5);
  // The closing vertex repeats the last position, opaque black, zero normal, uv 0.
  const FrameVertex& closing = t.storage[4];
  expectPosition(closing, 3, 0, 0);
  EXPECT_EQ(closing.colour, kOpaqueBlack);
  EXPECT_EQ(closing.nx, 0.0f);
  EXPECT_EQ(closing.u, 0.0f);

  ResetBatch(t.batch);  // keeps doubleNext
  appendQuad(t.batch, 10.0f);
  EndStrip(t.batch);
  EXPECT_EQ(t.batch.vertexCount, 6);
  expectPosition(t.storage[0], 10, 0, 0);
  expectPosition(t.storage[1], 10, 0, 0);
  expectPosition(t.storage[2], 11, 0, 0);
}

// Only the range closed by the last EndStrip is drawn. Choice 0 with the additive flush selects
// the Particle texture.
TEST(VertexBatch, FlushDrawsUpToTheLastEndStrip) {
  TestBatch<32> t;
  appendQuad(t.batch, 0.0f);
  EndStrip(t.batch);
  appendQuad(t.batch, 10.0f);  // not closed: stays out of the draw
  FlushAdditive(t.batch, 0);
  ASSERT_EQ(t.recorder.drawCount(), 1);
  const RecordedDraw& d = t.recorder.drawAt(0);
  EXPECT_EQ(d.first, 0);
  EXPECT_EQ(d.count, 5);
  EXPECT_EQ(d.texture, TextureName::Particle);
  EXPECT_EQ(d.blend, BlendState::Additive);
  // The count is 5 closed slots plus 5 open ones: 10 written twice, then 11, 12 and 13.
  EXPECT_EQ(t.batch.vertexCount, 10);  // the open strip stays until the next reset
}

// The first strip takes slots 0 to 4 (a0 to a3, then its closing vertex). The second takes slots 5
// to 10 (b0 twice, b1 to b3, then its closing vertex), making 11 in one draw.
TEST(VertexBatch, TwoStripsAreOneDrawJoinedByRepeats) {
  TestBatch<32> t;
  appendQuad(t.batch, 0.0f);
  EndStrip(t.batch);
  appendQuad(t.batch, 10.0f);
  EndStrip(t.batch);
  FlushBlended(t.batch, 5);
  ASSERT_EQ(t.recorder.drawCount(), 1);
  ASSERT_EQ(t.recorder.drawAt(0).count, 11);
  const FrameVertex* v = t.recorder.verticesOf(0);
  // a3, a3', b0, b0: every joining triangle has two equal corners.
  expectPosition(v[3], 3, 0, 0);
  expectPosition(v[4], 3, 0, 0);
  expectPosition(v[5], 10, 0, 0);
  expectPosition(v[6], 10, 0, 0);
  expectPosition(v[10], 13, 0, 0);
}

// ResetBatch drops the closed range, and the new quad is never closed, so neither flush has
// anything to draw.
TEST(VertexBatch, FlushWithoutEndStripDrawsNothing) {
  TestBatch<32> t;
  appendQuad(t.batch, 0.0f);
  EndStrip(t.batch);
  ResetBatch(t.batch);
  appendQuad(t.batch, 0.0f);
  FlushBlended(t.batch, 4);
  FlushAdditive(t.batch, 3);
  EXPECT_EQ(t.recorder.drawCount(), 0);
}

TEST(VertexBatch, EndStripRightAfterResetDrawsNothing) {
  TestBatch<32> t;
  AppendVertex(t.batch, Vec4(2, 3, 4, 1), kWhite, kWhite, nullptr);
  ResetBatch(t.batch);
  EndStrip(t.batch);  // doubleNext was clear: one black vertex at the old last position
  EXPECT_EQ(t.batch.vertexCount, 1);
  expectPosition(t.storage[0], 2, 3, 4);
  EXPECT_EQ(t.storage[0].colour, kOpaqueBlack);
  FlushAdditive(t.batch, 0);

  ResetBatch(t.batch);
  EndStrip(t.batch);  // doubleNext now set: the black vertex is doubled, still no triangle
  EXPECT_EQ(t.batch.vertexCount, 2);
  FlushAdditive(t.batch, 0);
  // Neither a one-vertex nor a two-vertex range forms a triangle, so both flushes leave the draw
  // count at zero.
  EXPECT_EQ(t.recorder.drawCount(), 0);
}

// A flush does not consume the closed range, so a second flush draws the same 5 vertices again.
TEST(VertexBatch, FlushingTwiceDrawsTwice) {
  TestBatch<32> t;
  appendQuad(t.batch, 0.0f);
  EndStrip(t.batch);
  FlushBlended(t.batch, 2);
  FlushBlended(t.batch, 2);
  ASSERT_EQ(t.recorder.drawCount(), 2);
  EXPECT_EQ(t.recorder.drawAt(1).count, 5);
}

// The flush function decides the blend state, and the choice number decides the texture.
TEST(VertexBatch, FlushPicksTextureAndBlend) {
  struct Case {
    bool additive;
    int32_t choice;
    TextureName texture;
  };
  const Case cases[] = {
      {true, 0, TextureName::Particle}, {true, 1, TextureName::Toolhud}, {true, 3, TextureName::Title},
      {true, 7, TextureName::Particle}, {false, 2, TextureName::Gradbw}, {false, 4, TextureName::Exp20},
      {false, 5, TextureName::None},    {false, 6, TextureName::Exp22},
  };
  for (const Case& c : cases) {
    TestBatch<16> t;
    appendQuad(t.batch, 0.0f);
    EndStrip(t.batch);
    if (c.additive)
      FlushAdditive(t.batch, c.choice);
    else
      FlushBlended(t.batch, c.choice);
    ASSERT_EQ(t.recorder.drawCount(), 1);
    EXPECT_EQ(t.recorder.drawAt(0).texture, c.texture) << "choice " << c.choice;
    EXPECT_EQ(t.recorder.drawAt(0).blend, c.additive ? BlendState::Additive : BlendState::Blended);
  }
}

// Storage has 4 slots past the capacity, filled with a marker colour, to catch any write beyond
// capacity.
TEST(VertexBatch, AppendPastCapacityIsDroppedWithoutWriting) {
  constexpr int32_t kCapacity = 6;
  FrameVertex storage[kCapacity + 4];
  for (FrameVertex& v : storage) v = FrameVertex{-7, -7, -7, -7, -7, -7, 0x12345678u, -7, -7};
  RecordingBackend recorder;
  VertexBatch batch;
  // The batch is wired by hand so that storage can be larger than the capacity it is given.
  batch.vertices = storage;
  batch.capacity = kCapacity;
  batch.backend = &recorder;

  // The quad and its closing vertex use slots 0 to 4, and EndStrip sets doubleNext for the next
  // quad.
  appendQuad(batch, 0.0f);
  EndStrip(batch);
  appendQuad(batch, 10.0f);  // 10 doubled fills slot 5; the rest do not fit
  EXPECT_EQ(batch.vertexCount, kCapacity);
  expectPosition(storage[5], 10, 0, 0);
  // A dropped vertex leaves lastPosition at the last one written.
  EXPECT_EQ(batch.lastPosition.x, 10.0f);
  for (int i = kCapacity; i < kCapacity + 4; ++i) EXPECT_EQ(storage[i].colour, 0x12345678u) << "slot " << i;

  EndStrip(batch);  // its closing vertex is dropped too, but the range closes
  EXPECT_EQ(batch.vertexCount, kCapacity);
  EXPECT_EQ(batch.droppedVertices, 5);  // 10 once more, the quad's other three, the closing vertex
  FlushAdditive(batch, 0);
  ASSERT_EQ(recorder.drawCount(), 1);
  // The draw covers all 6 written slots, because the final EndStrip still closed the range.
  EXPECT_EQ(recorder.drawAt(0).count, kCapacity);
}

}  // namespace
}  // namespace pw

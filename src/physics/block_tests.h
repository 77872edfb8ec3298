// SPDX-License-Identifier: MIT
#pragma once
// The collision tests of one mover against a block of colliders, over arrays
// of floats the compiler turns into vector instructions. Each exists twice:
// for the baseline x86-64 instruction set and for AVX2 where the processor
// has it. Both repeat the scalar code's float operations one for one (no
// fused multiply-add, no reordering), so they give the same answers bit for
// bit; only the width of the vectors differs.

#include <cstdint>

#include "physics/particle_slots.h"
#include "physics/segment_contact.h"

namespace pw {

constexpr int kSegmentBlock = 32;
constexpr int kBallBlock = 16;
// Every link entry of a level, and a block of padding.
constexpr int kSegmentColumnLength = kLevelSlots * kMaxLinks + kSegmentBlock;

// Per entry (a: the holder, b: the target, as testSegment names them).
struct SegmentColumns {
  alignas(64) float aX[kSegmentColumnLength];  // a.position
  alignas(64) float aY[kSegmentColumnLength];
  alignas(64) float aPrevX[kSegmentColumnLength];  // a.previous
  alignas(64) float aPrevY[kSegmentColumnLength];
  alignas(64) float aPrevZ[kSegmentColumnLength];
  alignas(64) float bX[kSegmentColumnLength];  // b.position
  alignas(64) float bY[kSegmentColumnLength];
  alignas(64) float spanX[kSegmentColumnLength];  // b.position - a.position
  alignas(64) float spanY[kSegmentColumnLength];
  alignas(64) float prevSpanX[kSegmentColumnLength];  // b.previous - a.previous
  alignas(64) float prevSpanY[kSegmentColumnLength];
  alignas(64) float normalX[kSegmentColumnLength];  // the span's unit normal, before it is turned to the mover
  alignas(64) float normalY[kSegmentColumnLength];
  alignas(64) float normalZ[kSegmentColumnLength];
};

struct BlockTests {
  // span and normal from the positions, as testSegment derives them, for
  // the kSegmentBlock entries from first on.
  void (*spansAndNormals)(SegmentColumns& columns, int first);
  // flags[k] = 1 where testSegment(path, skin) would not find entry
  // first + k Missed, else 0, for kSegmentBlock entries. Returns whether any is 1.
  bool (*segmentsMet)(const SegmentColumns& columns, int first, const SweptPoint& path, float skin, int32_t* flags);
  // segmentsMet for blocks firstBlock, firstBlock + 1, ... up to endBlock:
  // the first block with any flag (its flags written), or -1. One call for
  // the run, so that the mover's values are set up once.
  int (*firstBlockMet)(const SegmentColumns& columns, int firstBlock, int endBlock, const SweptPoint& path, float skin,
                       int32_t* flags);
  // The first ball from `first` on, before `count`, within reach
  // (lengthSquared(point - ball) < reachSquared); -1 when none. Balls are read in blocks of kBallBlock, so
  // the arrays hold at least count + kBallBlock values.
  int (*firstBallWithin)(const float* x, const float* y, const float* z, int first, int count, const Vec4& point,
                         float reachSquared);
};

// The widest the processor has, up to the limit.
const BlockTests& blockTests();

enum class VectorWidth { Baseline, Avx2, Widest };
// For tests that compare them; the game keeps the widest.
void limitBlockTests(VectorWidth limit);

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "physics/block_tests.h"

namespace pw {

namespace {

// span = b.position - a.position; m = normalized(Vec4(-span.y, span.x, 0, 0)),
// with normalize's two tests as masks.
__attribute__((always_inline)) inline void spansAndNormalsBody(SegmentColumns& c, int first) {
  const float* __restrict ax = c.aX + first;
  const float* __restrict ay = c.aY + first;
  const float* __restrict bx = c.bX + first;
  const float* __restrict by = c.bY + first;
  float* __restrict sx = c.spanX + first;
  float* __restrict sy = c.spanY + first;
  float* __restrict nx = c.normalX + first;
  float* __restrict ny = c.normalY + first;
  float* __restrict nz = c.normalZ + first;
  // The loop always covers the whole block, whatever the entry count. NaN padding entries simply
  // yield NaN spans and normals.
  for (int k = 0; k < kSegmentBlock; ++k) {
    const float spanX = bx[k] - ax[k];
    const float spanY = by[k] - ay[k];
    const float mx = -spanY, my = spanX, mz = 0.0f;
    // The bracketing follows dot's left-to-right sum, so the float result matches lengthSquared
    // bit for bit.
    const float squared = (mx * mx + my * my) + mz * mz;
    const float len = __builtin_sqrtf(squared);
    // This mask is normalize's two early returns. Where either test fails, the components pass
    // through unchanged.
    const bool scaled = squared >= kTinyLengthSquared && len > 1e-13f;
    // The division runs in every lane, including zero or NaN lengths. Its result is used only
    // where scaled is true, which matches normalize, since normalize never divides in that case.
    const float inverse = 1.0f / len;
    sx[k] = spanX;
    sy[k] = spanY;
    // Example: a span of (3, 4) gives m = (-4, 3, 0), squared = 25 and len = 5, so the normal is
    // (-0.8, 0.6, 0).
    nx[k] = scaled ? mx * inverse : mx;
    ny[k] = scaled ? my * inverse : my;
    nz[k] = scaled ? mz * inverse : mz;
  }
}

// testSegment up to its two sign tests: the same operations in the same order.
__attribute__((always_inline)) inline bool segmentsMetBody(const SegmentColumns& c, int first, const SweptPoint& path,
                                                           float skin, int32_t* __restrict flags) {
  // The mover's values are loaded once per block call rather than once per entry.
  const float fromX = path.from.x, fromY = path.from.y, fromZ = path.from.z;
  const float toX = path.to.x, toY = path.to.y;
  const float motionX = path.motion.x, motionY = path.motion.y;
  const float* __restrict ax = c.aX + first;
  const float* __restrict ay = c.aY + first;
  const float* __restrict apx = c.aPrevX + first;
  const float* __restrict apy = c.aPrevY + first;
  const float* __restrict apz = c.aPrevZ + first;
  const float* __restrict bx = c.bX + first;
  const float* __restrict by = c.bY + first;
  const float* __restrict sx = c.spanX + first;
  const float* __restrict sy = c.spanY + first;
  const float* __restrict psx = c.prevSpanX + first;
  const float* __restrict psy = c.prevSpanY + first;
  const float* __restrict nx = c.normalX + first;
  const float* __restrict ny = c.normalY + first;
  const float* __restrict nz = c.normalZ + first;
  int32_t any = 0;
  for (int k = 0; k < kSegmentBlock; ++k) {
    // m is turned towards the side the mover comes from (m *= -1.0f).
    const float facing = ((apx[k] - fromX) * nx[k] + (apy[k] - fromY) * ny[k]) + (apz[k] - fromZ) * nz[k];
    // If facing > 0, the previous a end lies on the positive side of the normal as seen from
    // `from`, so the normal is flipped. Example: n = (0, 1), from = (0, -1) and aPrev = (0, 0)
    // give facing = 1 and turn = -1, so the normal now points towards the mover.
    const float turn = facing > 0.0f ? -1.0f : 1.0f;
    const float skinX = (nx[k] * turn) * skin;
    const float skinY = (ny[k] * turn) * skin;
    const float frontX = ax[k] + skinX;  // frontEdge = a.position + m * skin
    const float frontY = ay[k] + skinY;
    const float backX = apx[k] - skinX;  // a.previous - m * skin
    const float backY = apy[k] - skinY;
    // s0 and s1 are 2D cross products of the old span with (back - from) and of the new span with
    // (front - to). A negative product means the mover ended on the other side of the skin-offset
    // line from where it started.
    const float s0 = psx[k] * (backY - fromY) - psy[k] * (backX - fromX);
    const float s1 = sx[k] * (frontY - toY) - sy[k] * (frontX - toX);
    // c0 and c1 test the segment's ends against the line of motion. A negative product means the
    // front edge and b lie on opposite sides of the mover's path.
    const float c0 = motionX * (fromY - frontY) - motionY * (fromX - frontX);
    const float c1 = motionX * (fromY - by[k]) - motionY * (fromX - bx[k]);
    // The bitwise & evaluates both comparisons in every lane and stores exactly 0 or 1. A NaN
    // anywhere makes both comparisons false.
    flags[k] = (s0 * s1 < 0.0f) & (c0 * c1 < 0.0f);
    any |= flags[k];
  }
  return any != 0;
}

// On success, flags holds the returned block's results. On -1, flags holds the last tested block's
// results, or stays untouched if firstBlock >= endBlock.
__attribute__((always_inline)) inline int firstBlockMetBody(const SegmentColumns& c, int firstBlock, int endBlock,
                                                            const SweptPoint& path, float skin, int32_t* flags) {
  for (int block = firstBlock; block < endBlock; ++block)
    if (segmentsMetBody(c, block * kSegmentBlock, path, skin, flags)) return block;
  return -1;
}

__attribute__((always_inline)) inline bool ballsWithinBody(const float* __restrict x, const float* __restrict y,
                                                           const float* __restrict z, const Vec4& point,
                                                           float reachSquared, int32_t* __restrict within) {
  const float px = point.x, py = point.y, pz = point.z;
  int32_t any = 0;
  for (int k = 0; k < kBallBlock; ++k) {
    const float dx = px - x[k], dy = py - y[k], dz = pz - z[k];
    // The sum is bracketed as in dot, and the test is strict, as in the plain loop's reach test. A
    // NaN padding coordinate is never within reach.
    within[k] = (dx * dx + dy * dy) + dz * dz < reachSquared ? 1 : 0;
    any |= within[k];
  }
  return any != 0;
}

__attribute__((always_inline)) inline int firstBallWithinBody(const float* x, const float* y, const float* z, int first,
                                                              int count, const Vec4& point, float reachSquared) {
  // start moves in steps of kBallBlock from `first`, which need not be aligned. The last block can
  // read lanes at or past count, so the values stored there must never pass the test.
  for (int start = first; start < count; start += kBallBlock) {
    int32_t within[kBallBlock];
    if (!ballsWithinBody(x + start, y + start, z + start, point, reachSquared, within)) continue;
    // The lowest lane wins, so the ball returned is the one the plain slot-order loop would meet
    // first.
    for (int k = 0; k < kBallBlock; ++k)
      if (within[k]) return start + k;
  }
  return -1;
}

// The baseline copies inline the shared bodies and compile them for the default instruction set.
void spansAndNormalsBaseline(SegmentColumns& c, int first) { spansAndNormalsBody(c, first); }
bool segmentsMetBaseline(const SegmentColumns& c, int first, const SweptPoint& path, float skin, int32_t* flags) {
  return segmentsMetBody(c, first, path, skin, flags);
}
int firstBlockMetBaseline(const SegmentColumns& c, int firstBlock, int endBlock, const SweptPoint& path, float skin,
                          int32_t* flags) {
  return firstBlockMetBody(c, firstBlock, endBlock, path, skin, flags);
}
int firstBallWithinBaseline(const float* x, const float* y, const float* z, int first, int count, const Vec4& point,
                            float reachSquared) {
  return firstBallWithinBody(x, y, z, first, count, point, reachSquared);
}

#if defined(__x86_64__)
// This is defined only on x86-64, so other targets compile no wider copies.
#define PLENKWISE_HAVE_WIDE_TESTS 1
// The same body is recompiled with AVX2 enabled. Only the instruction selection differs, not the
// float operations.
__attribute__((target("avx2"))) void spansAndNormalsAvx2(SegmentColumns& c, int first) {
  spansAndNormalsBody(c, first);
}
__attribute__((target("avx2"))) bool segmentsMetAvx2(const SegmentColumns& c, int first, const SweptPoint& path,
                                                     float skin, int32_t* flags) {
  return segmentsMetBody(c, first, path, skin, flags);
}
__attribute__((target("avx2"))) int firstBlockMetAvx2(const SegmentColumns& c, int firstBlock, int endBlock,
                                                      const SweptPoint& path, float skin, int32_t* flags) {
  return firstBlockMetBody(c, firstBlock, endBlock, path, skin, flags);
}
__attribute__((target("avx2"))) int firstBallWithinAvx2(const float* x, const float* y, const float* z, int first,
                                                        int count, const Vec4& point, float reachSquared) {
  return firstBallWithinBody(x, y, z, first, count, point, reachSquared);
}
// The AVX-512F copies are built the same way.
__attribute__((target("avx512f"))) void spansAndNormalsAvx512(SegmentColumns& c, int first) {
  spansAndNormalsBody(c, first);
}
__attribute__((target("avx512f"))) bool segmentsMetAvx512(const SegmentColumns& c, int first, const SweptPoint& path,
                                                          float skin, int32_t* flags) {
  return segmentsMetBody(c, first, path, skin, flags);
}
__attribute__((target("avx512f"))) int firstBlockMetAvx512(const SegmentColumns& c, int firstBlock, int endBlock,
                                                           const SweptPoint& path, float skin, int32_t* flags) {
  return firstBlockMetBody(c, firstBlock, endBlock, path, skin, flags);
}
__attribute__((target("avx512f"))) int firstBallWithinAvx512(const float* x, const float* y, const float* z, int first,
                                                             int count, const Vec4& point, float reachSquared) {
  return firstBallWithinBody(x, y, z, first, count, point, reachSquared);
}
#endif

constexpr BlockTests kBaseline{spansAndNormalsBaseline, segmentsMetBaseline, firstBlockMetBaseline,
                               firstBallWithinBaseline};

// The function-local tables are built on the first call. Widest tries AVX-512F and then AVX2, Avx2
// tries only AVX2, and Baseline always gets kBaseline. Example: Avx2 on a processor with AVX-512F
// returns the avx2 table.
const BlockTests& widestUpTo(VectorWidth limit) {
#ifdef PLENKWISE_HAVE_WIDE_TESTS
  static const BlockTests avx512{spansAndNormalsAvx512, segmentsMetAvx512, firstBlockMetAvx512, firstBallWithinAvx512};
  static const BlockTests avx2{spansAndNormalsAvx2, segmentsMetAvx2, firstBlockMetAvx2, firstBallWithinAvx2};
  if (limit == VectorWidth::Widest && __builtin_cpu_supports("avx512f")) return avx512;
  if (limit != VectorWidth::Baseline && __builtin_cpu_supports("avx2")) return avx2;
#else
  (void)limit;
#endif
  // Reached when the processor lacks every allowed extension, or on a build without the wide
  // copies.
  return kBaseline;
}

// Null until the first blockTests or limitBlockTests call.
const BlockTests* gChosen = nullptr;

}  // namespace

const BlockTests& blockTests() {
  // The first call picks the widest table available, and later calls reuse that choice.
  if (gChosen == nullptr) gChosen = &widestUpTo(VectorWidth::Widest);
  return *gChosen;
}

// Replaces the choice outright, so every later blockTests call, including those from
// ColliderTable, uses the limited table.
void limitBlockTests(VectorWidth limit) { gChosen = &widestUpTo(limit); }

}  // namespace pw

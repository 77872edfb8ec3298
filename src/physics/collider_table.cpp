// SPDX-License-Identifier: MIT
#include "physics/collider_table.h"

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "physics/collision_responses.h"

namespace pw {

namespace {

// Padding value: every comparison with NaN is false.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The slot `target` points at, or -1 when it is not one of `slots`.
int slotOf(const ParticleSlots& slots, const Particle* target) {
  // The address is taken relative to slot 0. Pointers before slot 0, pointers not on a particle
  // boundary, and pointers past kLevelSlots all give -1. Example: &slots[3] gives offset 3 *
  // sizeof(Particle), which is slot 3.
  const auto base = reinterpret_cast<uintptr_t>(&slots[0]);
  const auto address = reinterpret_cast<uintptr_t>(target);
  if (address < base) return -1;
  const uintptr_t offset = address - base;
  if (offset % sizeof(Particle) != 0 || offset / sizeof(Particle) >= static_cast<uintptr_t>(kLevelSlots)) return -1;
  return static_cast<int>(offset / sizeof(Particle));
}

}  // namespace

// One pass over the slots records the balls, the entries and the columns derived from previous
// positions. Then come the padding, the current positions, the spans and normals, and the
// targeting index.
bool ColliderTable::build(ParticleSlots& slots) {
  particles = &slots;
  ballCount = 0;
  entryCount = 0;
  int targetCounts[kLevelSlots] = {};
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const Particle& p = slots[slot];
    // This is set before the slot's links, so a slot that is not in use, or has no colliding
    // links, gets an empty range.
    firstEntry[slot] = static_cast<int16_t>(entryCount);
    ballOfSlot[slot] = -1;
    if (!p.inUse) continue;
    if (p.solid) {
      ballOfSlot[slot] = static_cast<int16_t>(ballCount);
      ballSlot[ballCount] = static_cast<int16_t>(slot);
      ballX[ballCount] = p.position.x;
      ballY[ballCount] = p.position.y;
      ballZ[ballCount] = p.position.z;
      ++ballCount;
    }
    // Checked before any of this slot's entries are written.
    if (p.linkCount > kMaxLinks) return false;
    for (int i = 0; i < p.linkCount; ++i) {
      const ParticleLink& link = p.links[i];
      if (!contact::collides(link)) continue;
      const int target = slotOf(slots, link.target);
      if (target < 0) return false;
      const int e = entryCount++;
      slotA[e] = static_cast<int16_t>(slot);
      slotB[e] = static_cast<int16_t>(target);
      linkOf[e] = static_cast<int8_t>(i);
      targetIndex[e] = link.target->index;
      const Particle& b = *link.target;
      columns.aPrevX[e] = p.previous.x;
      columns.aPrevY[e] = p.previous.y;
      columns.aPrevZ[e] = p.previous.z;
      const Vec4 previousSpan = b.previous - p.previous;
      columns.prevSpanX[e] = previousSpan.x;
      columns.prevSpanY[e] = previousSpan.y;
      ++targetCounts[target];
    }
  }
  firstEntry[kLevelSlots] = static_cast<int16_t>(entryCount);

  // Past the end: not-a-number fails every comparison, so padding is never flagged.
  for (int k = ballCount; k < ballCount + kBallBlock; ++k) {
    ballSlot[k] = -1;
    ballX[k] = ballY[k] = ballZ[k] = kNaN;
  }
  // The columns are padded to whole blocks. Example: entryCount = 40 gives blockCount 2, so
  // entries 40 to 63 become NaN.
  for (float* column :
       {columns.aX, columns.aY, columns.aPrevX, columns.aPrevY, columns.aPrevZ, columns.bX, columns.bY, columns.spanX,
        columns.spanY, columns.prevSpanX, columns.prevSpanY, columns.normalX, columns.normalY, columns.normalZ})
    for (int e = entryCount; e < blockCount() * kBlock; ++e) column[e] = kNaN;
  for (int e = 0; e < entryCount; ++e) {
    const Vec4& a = slots[slotA[e]].position;
    const Vec4& b = slots[slotB[e]].position;
    columns.aX[e] = a.x;
    columns.aY[e] = a.y;
    columns.bX[e] = b.x;
    columns.bY[e] = b.y;
  }
  for (int block = 0; block < blockCount(); ++block) blockTests().spansAndNormals(columns, block * kBlock);
  for (int block = 0; block < blockCount(); ++block) staleInBlock[block] = 0;

  // This is a counting sort. The prefix sums become each slot's start, and targetCounts is reused
  // as a write cursor. Example: counts of 2, 0 and 1 give firstTargeting 0, 2, 2, 3. Within each
  // slot's range, entries keep their entry order.
  int next = 0;
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    firstTargeting[slot] = static_cast<int16_t>(next);
    next += targetCounts[slot];
    targetCounts[slot] = firstTargeting[slot];
  }
  firstTargeting[kLevelSlots] = static_cast<int16_t>(next);
  for (int e = 0; e < entryCount; ++e) targeting[targetCounts[slotB[e]]++] = static_cast<int16_t>(e);
  return true;
}

// The ball column is updated at once. Entries held by this slot, and entries leading to it, are
// only marked, and are refreshed before their block is next tested.
void ColliderTable::moved(int slot) {
  const Particle& p = (*particles)[slot];
  const int ball = ballOfSlot[slot];
  if (ball >= 0) {
    ballX[ball] = p.position.x;
    ballY[ball] = p.position.y;
    ballZ[ball] = p.position.z;
  }
  for (int e = firstEntry[slot]; e < firstEntry[slot + 1]; ++e) markStale(e);
  for (int k = firstTargeting[slot]; k < firstTargeting[slot + 1]; ++k) markStale(targeting[k]);
}

// Example: e = 37 sets bit 5 of word 1.
void ColliderTable::markStale(int e) { staleInBlock[e / kBlock] |= uint32_t{1} << (e % kBlock); }

void ColliderTable::refreshBlock(int block) {
  const ParticleSlots& slots = *particles;
  // bits &= bits - 1 clears the lowest set bit on each pass, and ctz gives that bit's entry.
  for (uint32_t bits = staleInBlock[block]; bits != 0; bits &= bits - 1) {
    const int e = block * kBlock + __builtin_ctz(bits);
    const Vec4& a = slots[slotA[e]].position;
    const Vec4& b = slots[slotB[e]].position;
    // As testSegment derives them (and spansAndNormals, bit for bit).
    const Vec4 span = b - a;
    const Vec4 normal = normalized(Vec4(-span.y, span.x, 0.0f, 0.0f));
    columns.aX[e] = a.x;
    columns.aY[e] = a.y;
    columns.bX[e] = b.x;
    columns.bY[e] = b.y;
    columns.spanX[e] = span.x;
    columns.spanY[e] = span.y;
    columns.normalX[e] = normal.x;
    columns.normalY[e] = normal.y;
    columns.normalZ[e] = normal.z;
  }
  staleInBlock[block] = 0;
}

// ballCount bounds the search, and lanes past it read the NaN padding.
int ColliderTable::nextBallWithin(int first, const Vec4& point, float reachSquared) const {
  // Padding is never within reach.
  return blockTests().firstBallWithin(ballX, ballY, ballZ, first, ballCount, point, reachSquared);
}

// Every stale block from firstBlock to the end is refreshed first, because firstBlockMet may reach
// any of them.
int ColliderTable::firstFlaggedBlock(int firstBlock, const SweptPoint& path, float skin, int32_t* flags) {
  for (int block = firstBlock; block < blockCount(); ++block)
    if (staleInBlock[block] != 0) refreshBlock(block);
  return blockTests().firstBlockMet(columns, firstBlock, blockCount(), path, skin, flags);
}

// Only this block's stale entries are refreshed.
bool ColliderTable::flagBlock(int block, const SweptPoint& path, float skin, int32_t* flags) {
  if (staleInBlock[block] != 0) refreshBlock(block);
  return blockTests().segmentsMet(columns, block * kBlock, path, skin, flags);
}

}  // namespace pw

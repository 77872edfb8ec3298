#include "physics/collider_table.h"

#include <cstdint>
#include <limits>

namespace pw {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool collides(const ParticleLink& link) { return link.type == Solid || link.type == Hazard; }

// The slot `target` points at, or -1 when it is not one of `slots`.
int slotOf(const ParticleSlots& slots, const Particle* target) {
  const auto base = reinterpret_cast<uintptr_t>(&slots[0]);
  const auto address = reinterpret_cast<uintptr_t>(target);
  if (address < base) return -1;
  const uintptr_t offset = address - base;
  if (offset % sizeof(Particle) != 0 || offset / sizeof(Particle) >= static_cast<uintptr_t>(kLevelSlots)) return -1;
  return static_cast<int>(offset / sizeof(Particle));
}

}  // namespace

bool ColliderTable::build(ParticleSlots& slots) {
  particles = &slots;
  ballCount = 0;
  entryCount = 0;
  int targetCounts[kLevelSlots] = {};
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const Particle& p = slots[slot];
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
    if (p.linkCount > kMaxLinks) return false;
    for (int i = 0; i < p.linkCount; ++i) {
      const ParticleLink& link = p.links[i];
      if (!collides(link)) continue;
      const int target = slotOf(slots, link.target);
      if (target < 0) return false;
      const int e = entryCount++;
      slotA[e] = static_cast<int16_t>(slot);
      slotB[e] = static_cast<int16_t>(target);
      linkOf[e] = static_cast<int8_t>(i);
      targetIndex[e] = link.target->index;
      const Particle& b = *link.target;
      aPrevX[e] = p.previous.x;
      aPrevY[e] = p.previous.y;
      aPrevZ[e] = p.previous.z;
      const Vec4 previousSpan = b.previous - p.previous;
      prevSpanX[e] = previousSpan.x;
      prevSpanY[e] = previousSpan.y;
      stale[e] = 1;
      ++targetCounts[target];
    }
  }
  firstEntry[kLevelSlots] = static_cast<int16_t>(entryCount);

  // Past the end: not-a-number fails every comparison, so padding is never flagged.
  for (int k = ballCount; k < kPaddedBalls; ++k) {
    ballSlot[k] = -1;
    ballX[k] = ballY[k] = ballZ[k] = kNaN;
  }
  for (int e = entryCount; e < kPaddedEntries; ++e) {
    aX[e] = aY[e] = aPrevX[e] = aPrevY[e] = aPrevZ[e] = bX[e] = bY[e] = kNaN;
    spanX[e] = spanY[e] = prevSpanX[e] = prevSpanY[e] = normalX[e] = normalY[e] = normalZ[e] = kNaN;
    stale[e] = 0;
  }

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

void ColliderTable::moved(int slot) {
  const Particle& p = (*particles)[slot];
  const int ball = ballOfSlot[slot];
  if (ball >= 0) {
    ballX[ball] = p.position.x;
    ballY[ball] = p.position.y;
    ballZ[ball] = p.position.z;
  }
  for (int e = firstEntry[slot]; e < firstEntry[slot + 1]; ++e) stale[e] = 1;
  for (int k = firstTargeting[slot]; k < firstTargeting[slot + 1]; ++k) stale[targeting[k]] = 1;
}

void ColliderTable::refreshEntry(int e) {
  const Vec4& a = (*particles)[slotA[e]].position;
  const Vec4& b = (*particles)[slotB[e]].position;
  aX[e] = a.x;
  aY[e] = a.y;
  bX[e] = b.x;
  bY[e] = b.y;
  // As testSegment derives them.
  const Vec4 span = b - a;
  const Vec4 m = normalized(Vec4(-span.y, span.x, 0.0f, 0.0f));
  spanX[e] = span.x;
  spanY[e] = span.y;
  normalX[e] = m.x;
  normalY[e] = m.y;
  normalZ[e] = m.z;
  stale[e] = 0;
}

void ColliderTable::refreshStale(int first, int count) {
  for (int e = first; e < first + count; ++e)
    if (stale[e]) refreshEntry(e);
}

int ColliderTable::nextBallWithin(int first, const Vec4& point, float reachSquared) const {
  const float px = point.x, py = point.y, pz = point.z;
  for (int start = first; start < ballCount; start += kBallBlock) {
    int32_t within[kBallBlock];
    const float* __restrict x = ballX + start;
    const float* __restrict y = ballY + start;
    const float* __restrict z = ballZ + start;
    // lengthSquared(point - ball) < reachSquared, term for term.
    int32_t any = 0;
    for (int k = 0; k < kBallBlock; ++k) {
      const float dx = px - x[k], dy = py - y[k], dz = pz - z[k];
      within[k] = (dx * dx + dy * dy) + dz * dz < reachSquared ? 1 : 0;
      any |= within[k];
    }
    if (!any) continue;
    for (int k = 0; k < kBallBlock; ++k)
      if (within[k]) return start + k;  // padding is never within reach
  }
  return -1;
}

bool ColliderTable::flagBlock(int block, const SweptPoint& path, float skin, int32_t* __restrict flags) {
  const int first = block * kBlock;
  refreshStale(first, kBlock);
  const float fromX = path.from.x, fromY = path.from.y, fromZ = path.from.z;
  const float toX = path.to.x, toY = path.to.y;
  const float motionX = path.motion.x, motionY = path.motion.y;
  const float* __restrict ax = aX + first;
  const float* __restrict ay = aY + first;
  const float* __restrict apx = aPrevX + first;
  const float* __restrict apy = aPrevY + first;
  const float* __restrict apz = aPrevZ + first;
  const float* __restrict bx = bX + first;
  const float* __restrict by = bY + first;
  const float* __restrict sx = spanX + first;
  const float* __restrict sy = spanY + first;
  const float* __restrict psx = prevSpanX + first;
  const float* __restrict psy = prevSpanY + first;
  const float* __restrict nx = normalX + first;
  const float* __restrict ny = normalY + first;
  const float* __restrict nz = normalZ + first;
  int32_t any = 0;
  // testSegment up to its two sign tests, the same operations in the same order.
  for (int k = 0; k < kBlock; ++k) {
    // m turned towards the side the mover comes from (m *= -1.0f).
    const float facing = ((apx[k] - fromX) * nx[k] + (apy[k] - fromY) * ny[k]) + (apz[k] - fromZ) * nz[k];
    const float turn = facing > 0.0f ? -1.0f : 1.0f;
    const float skinX = (nx[k] * turn) * skin;
    const float skinY = (ny[k] * turn) * skin;
    const float frontX = ax[k] + skinX;
    const float frontY = ay[k] + skinY;
    const float backX = apx[k] - skinX;
    const float backY = apy[k] - skinY;
    const float s0 = psx[k] * (backY - fromY) - psy[k] * (backX - fromX);
    const float s1 = sx[k] * (frontY - toY) - sy[k] * (frontX - toX);
    const float c0 = motionX * (fromY - frontY) - motionY * (fromX - frontX);
    const float c1 = motionX * (fromY - by[k]) - motionY * (fromX - bx[k]);
    flags[k] = (s0 * s1 < 0.0f) & (c0 * c1 < 0.0f);
    any |= flags[k];
  }
  return any != 0;
}

}  // namespace pw

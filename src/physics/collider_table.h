// SPDX-License-Identifier: MIT
#pragma once
// The level's colliders gathered for one pass of collisions, as arrays of
// floats so that one mover is tested against a block of them at once:
//  - the solid balls in use, in slot order;
//  - the Solid/Hazard link entries of the particles in use, in the order the
//    plain loops visit them (slot by slot, link by link), with everything
//    testSegment derives from the segment alone.
// The block tests repeat testSegment's and the reach test's float operations
// one for one (no fused multiply-add, no reordering), so an entry they pass
// over is exactly one the plain loop would have found Missed, and a ball
// they pass over one it would have found out of reach.
//
// The table follows the particles only as far as it is told: call moved()
// after changing a particle's position. Previous positions, links and flags
// must stay as they were at build() while it is in use.

#include <cstdint>

#include "physics/block_tests.h"
#include "physics/particle_slots.h"
#include "physics/segment_contact.h"

namespace pw {

struct ColliderTable {
  static constexpr int kBlock = kSegmentBlock;  // entries tested at once
  static constexpr int kEntryCapacity = kLevelSlots * kMaxLinks;
  static constexpr int kPaddedEntries = kSegmentColumnLength;
  static constexpr int kPaddedBalls = kLevelSlots + kBallBlock;

  // Gathers the colliders of `slots`. False (and the table unusable) when a
  // link leads outside the slots or a particle holds more than kMaxLinks.
  bool build(ParticleSlots& slots);

  // The particle in `slot` has a new position.
  void moved(int slot);

  // The first ball from list position `first` on that lies strictly closer
  // to `point` than the reach (squared); -1 when none.
  int nextBallWithin(int first, const Vec4& point, float reachSquared) const;

  // Flags the entries of block `block` (entries block * kBlock on) that
  // testSegment(path, skin) would not find Missed: 1 there, 0 elsewhere.
  // Returns whether any is flagged.
  bool flagBlock(int block, const SweptPoint& path, float skin, int32_t* flags);

  // flagBlock for blocks firstBlock on, up to the first with any flag:
  // that block (flags written), or -1 when none has one.
  int firstFlaggedBlock(int firstBlock, const SweptPoint& path, float skin, int32_t* flags);

  int blockCount() const { return (entryCount + kBlock - 1) / kBlock; }

  ParticleSlots* particles = nullptr;

  int ballCount = 0;
  int16_t ballSlot[kPaddedBalls];
  int16_t ballOfSlot[kLevelSlots];  // -1: not a ball
  alignas(64) float ballX[kPaddedBalls];
  alignas(64) float ballY[kPaddedBalls];
  alignas(64) float ballZ[kPaddedBalls];

  int entryCount = 0;
  int16_t firstEntry[kLevelSlots + 1];  // a slot's entries: firstEntry[slot] .. firstEntry[slot + 1]
  int16_t slotA[kEntryCapacity];        // the slot holding the entry
  int16_t slotB[kEntryCapacity];        // the slot it leads to
  int8_t linkOf[kEntryCapacity];        // its place among slotA's links
  int32_t targetIndex[kEntryCapacity];  // the target's index (the mover test of sweeps)

  SegmentColumns columns;

 private:
  void markStale(int e);
  // Brings the positions, spans and normals of the block's stale entries up to date.
  void refreshBlock(int block);

  // Entries whose ends moved since their positions were copied, one bit per
  // entry of a block, so that a refresh touches only them: a hit moves three
  // particles, whose few entries are spread over most blocks.
  static_assert(kBlock == 32, "one 32-bit word of stale bits per block");
  uint32_t staleInBlock[kPaddedEntries / kBlock];
  int16_t firstTargeting[kLevelSlots + 1];  // entries leading to a slot: targeting[first..next)
  int16_t targeting[kEntryCapacity];
};

}  // namespace pw

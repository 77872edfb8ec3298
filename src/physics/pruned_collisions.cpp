// SPDX-License-Identifier: MIT
#include "physics/pruned_collisions.h"

#include <cstdint>

#include "physics/collision_responses.h"

namespace pw {
namespace pruned {

using namespace contact;

namespace {

// Meets the link entries one mover's path does not miss, in the order the
// plain loop meets them, and leaves out what it leaves out: after a Rejected
// entry the rest of that slot and, for a swept particle, its own slot and
// the rest of a slot from an entry that leads back to it.
class SegmentWalk {
 public:
  SegmentWalk(ColliderTable& table, const SweptPoint& path, float skin, const Vec4* up)
      : table_(table), path_(path), skin_(skin), up_(up) {}

  // Leaves out the entries a swept particle never meets (self: its slot, or kNoSlot).
  void leaveOutMover(int32_t self) {
    checksMover_ = true;
    self_ = self;
  }

  // The next entry met, with its contact (Rejected or Hit); -1 when none is left.
  int next(SegmentContact& contact) {
    for (;;) {
      while (flagged_ == 0) {
        int32_t flags[ColliderTable::kBlock];
        const int block = block_ < table_.blockCount() ? table_.firstFlaggedBlock(block_, path_, skin_, flags) : -1;
        if (block < 0) {
          block_ = table_.blockCount();
          return -1;
        }
        for (int k = 0; k < ColliderTable::kBlock; ++k) flagged_ |= static_cast<uint32_t>(flags[k]) << k;
        blockStart_ = block * ColliderTable::kBlock;
        block_ = block + 1;
      }
      const int e = blockStart_ + __builtin_ctz(flagged_);
      flagged_ &= flagged_ - 1;
      if (!examined(e)) continue;
      const int a = table_.slotA[e];
      contact = testSegment((*table_.particles)[a], (*table_.particles)[table_.slotB[e]], path_, skin_, up_);
      if (contact.outcome == SegmentOutcome::Missed) continue;  // the flags are exact; kept for safety
      if (contact.outcome == SegmentOutcome::Rejected) endedSlot_ = a;
      return e;
    }
  }

 private:
  // Whether the plain loop gets as far as testing entry e.
  bool examined(int e) const {
    const int a = table_.slotA[e];
    if (a == endedSlot_) return false;
    if (!checksMover_) return true;
    if (a == self_) return false;
    for (int k = table_.firstEntry[a]; k <= e; ++k)
      if (table_.targetIndex[k] == self_) return false;
    return true;
  }

  ColliderTable& table_;
  const SweptPoint& path_;
  float skin_;
  const Vec4* up_;
  bool checksMover_ = false;
  int32_t self_ = kNoSlot;
  int block_ = 0;  // the next block to flag
  int blockStart_ = 0;
  uint32_t flagged_ = 0;  // entries of the current block still to meet, one bit each
  int endedSlot_ = -1;
};

}  // namespace

int32_t collideBody(ColliderTable& table, const Vec4& from, Vec4& to, Vec4& body, Vec4& normal, Vec4& contactVelocity,
                    const Vec4& up) {
  ParticleSlots& particles = *table.particles;
  const Vec4 entryMotion = motionBetween(from, to);
  int32_t result = NoContact;
  for (int k = table.nextBallWithin(0, to, kBodyBallReachSquared); k >= 0;
       k = table.nextBallWithin(k + 1, to, kBodyBallReachSquared)) {
    const int slot = table.ballSlot[k];
    result = bodyMeetsBall(particles[slot], to, body, normal, contactVelocity);
    table.moved(slot);
  }

  const SweptPoint path{from, to, entryMotion};
  SegmentWalk walk(table, path, kBodySkin, &up);
  SegmentContact hit;
  for (int e = walk.next(hit); e >= 0; e = walk.next(hit)) {
    normal = hit.normal;
    if (hit.outcome == SegmentOutcome::Rejected) continue;
    const int a = table.slotA[e], b = table.slotB[e];
    Particle& holder = particles[a];
    const int32_t type = holder.links[table.linkOf[e]].type;
    result = bodyMeetsSegment(holder, particles[b], type, hit, to, body, contactVelocity, result);
    table.moved(a);
    table.moved(b);
    return result;
  }
  return result;
}

bool sweepParticle(ColliderTable& table, Particle& p, int32_t self) {
  const SweptPoint path{p.previous, p.position, motionBetween(p.previous, p.position)};
  SegmentWalk walk(table, path, kParticleSkin, nullptr);
  walk.leaveOutMover(self);
  SegmentContact hit;
  for (int e = walk.next(hit); e >= 0; e = walk.next(hit)) {
    if (hit.outcome == SegmentOutcome::Rejected) continue;
    const int a = table.slotA[e], b = table.slotB[e];
    ParticleSlots& particles = *table.particles;
    particleMeetsSegment(p, self != kNoSlot, particles[a], particles[b], hit);
    if (self != kNoSlot) {
      if (self >= 0 && self < kLevelSlots) table.moved(self);
      table.moved(a);
      table.moved(b);
    }
    return true;
  }
  return false;
}

void collideLevel(ColliderTable& table) {
  ParticleSlots& particles = *table.particles;
  for (int k = 0; k < table.ballCount; ++k) {
    const int i = table.ballSlot[k];
    Particle& pi = particles[i];
    for (int j = table.nextBallWithin(0, pi.position, kBallBallReachSquared); j >= 0;
         j = table.nextBallWithin(j + 1, pi.position, kBallBallReachSquared)) {
      if (j == k) continue;
      const int slot = table.ballSlot[j];
      ballsMeet(pi, particles[slot]);
      table.moved(i);
      table.moved(slot);
    }
    // A sweep that meets nothing changes nothing, so the second would meet nothing too.
    if (sweepParticle(table, pi, i)) sweepParticle(table, pi, i);
  }
}

void collideRobotParticle(ColliderTable& table, Particle& p) {
  for (int k = table.nextBallWithin(0, p.position, kBodyBallReachSquared); k >= 0;
       k = table.nextBallWithin(k + 1, p.position, kBodyBallReachSquared))
    robotMeetsBall(p, (*table.particles)[table.ballSlot[k]]);
  if (sweepParticle(table, p, kNoSlot)) sweepParticle(table, p, kNoSlot);
}

}  // namespace pruned
}  // namespace pw

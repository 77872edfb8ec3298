// SPDX-License-Identifier: MIT
#include "physics/brute_force_collisions.h"

#include "physics/collision_responses.h"

namespace pw {
namespace bruteForce {

using namespace contact;

// Balls are handled first, in slot order, and each one in reach pushes `to` before the next is
// tested. After that, the first Solid or Hazard entry that is neither Missed nor Rejected ends the
// search.
int32_t collideBody(ParticleSlots& particles, const Vec4& from, Vec4& to, Vec4& body, Vec4& normal,
                    Vec4& contactVelocity, const Vec4& up) {
  // The motion is captured before any ball moves `to`.
  const Vec4 entryMotion = motionBetween(from, to);
  int32_t result = NoContact;
  for (Particle& q : particles) {
    if (!q.inUse || !q.solid) continue;
    // The negated test also skips a NaN distance.
    if (!(lengthSquared(to - q.position) < kBodyBallReachSquared)) continue;
    result = bodyMeetsBall(q, to, body, normal, contactVelocity);  // the last ball touched decides
  }

  // The segments see `to` as the balls left it, but the motion as it was on entry.
  const SweptPoint path{from, to, entryMotion};
  for (Particle& a : particles) {
    if (!a.inUse) continue;
    for (int i = 0; i < a.linkCount; ++i) {
      const ParticleLink& link = a.links[i];
      if (!collides(link)) continue;
      Particle& b = *link.target;
      const SegmentContact hit = testSegment(a, b, path, kBodySkin, &up);
      if (hit.outcome == SegmentOutcome::Missed) continue;
      // The normal is written even when the outcome is Rejected.
      normal = hit.normal;
      if (hit.outcome == SegmentOutcome::Rejected) break;  // rest of this slot's entries skipped
      // Only the first segment met acts. Its result is combined with the balls' result through
      // `earlier`.
      return bodyMeetsSegment(a, b, link.type, hit, to, body, contactVelocity, result);
    }
  }
  return result;
}

bool sweepParticle(ParticleSlots& particles, Particle& p, int32_t self) {
  // The path runs from the previous position to the current one. self is kNoSlot for a robot
  // particle, so no slot is skipped, and particleMeetsSegment receives hasSlot = false.
  const SweptPoint path{p.previous, p.position, motionBetween(p.previous, p.position)};
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    Particle& a = particles[slot];
    if (!a.inUse || slot == self) continue;
    for (int i = 0; i < a.linkCount; ++i) {
      const ParticleLink& link = a.links[i];
      if (!collides(link)) continue;
      Particle& b = *link.target;
      // A particle never collides with the links it belongs to.
      if (b.index == self) break;
      const SegmentContact hit = testSegment(a, b, path, kParticleSkin, nullptr);
      if (hit.outcome == SegmentOutcome::Missed) continue;
      // A Rejected outcome stops this slot's remaining entries but goes on to the next slot, as in
      // collideBody.
      if (hit.outcome == SegmentOutcome::Rejected) break;
      particleMeetsSegment(p, self != kNoSlot, a, b, hit);
      return true;
    }
  }
  return false;
}

// Each ordered pair is visited, so i, j and then j, i both run, and the second visit sees the
// positions the first one changed.
void collideLevel(ParticleSlots& particles) {
  for (int i = 0; i < kLevelSlots; ++i) {
    Particle& pi = particles[i];
    if (!pi.inUse || !pi.solid) continue;
    for (int j = 0; j < kLevelSlots; ++j) {
      Particle& pj = particles[j];
      if (j == i || !pj.inUse || !pj.solid) continue;
      if (!(lengthSquared(pi.position - pj.position) < kBallBallReachSquared)) continue;
      ballsMeet(pi, pj);
    }
    bruteForce::sweepParticle(particles, pi, i);
    // The second sweep builds its path from the position the first one may have pushed.
    bruteForce::sweepParticle(particles, pi, i);
  }
}

void collideRobotParticle(ParticleSlots& particles, Particle& p) {
  for (const Particle& q : particles) {
    if (!q.inUse || !q.solid) continue;
    if (!(lengthSquared(p.position - q.position) < kBodyBallReachSquared)) continue;
    // The ball is const here, and robotMeetsBall moves only p.
    robotMeetsBall(p, q);
  }
  bruteForce::sweepParticle(particles, p, kNoSlot);
  // This repeats the sweep from p's possibly pushed position, as for level balls.
  bruteForce::sweepParticle(particles, p, kNoSlot);
}

}  // namespace bruteForce
}  // namespace pw

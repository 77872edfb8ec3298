// SPDX-License-Identifier: MIT
#pragma once
// What a contact does, shared by the brute-force search and the pruned one so
// that both compute the very same floats. Only the collision code includes it.

#include "physics/collisions.h"
#include "physics/segment_contact.h"

namespace pw {
namespace contact {

constexpr float kBodyBallReach = 0.4f;  // body or robot particle to a ball
constexpr float kBallBallReach = 0.2f;  // level ball to level ball
constexpr float kBodySkin = 0.4f;
constexpr float kParticleSkin = 0.2f;
constexpr float kBodyBallReachSquared = kBodyBallReach * kBodyBallReach;
constexpr float kBallBallReachSquared = kBallBallReach * kBallBallReach;

inline bool collides(const ParticleLink& link) { return link.type == Solid || link.type == Hazard; }

// The player body, about to end at `to`, within reach of ball q: both move
// apart (only the body when q is fixed). Returns what the contact means.
inline int32_t bodyMeetsBall(Particle& q, Vec4& to, Vec4& body, Vec4& normal, Vec4& contactVelocity) {
  const Vec4 d = to - q.position;
  const Vec4 n = normalized(d);
  normal = n;
  Vec4 push = n * (kBodyBallReach - length(d));
  if (!q.fixed) push *= 0.5f;
  to += push;
  body = to;
  if (!q.fixed) q.position -= push;
  contactVelocity = q.velocity;
  return q.hazard ? DeadlyContact : Contact;
}

// The player body hit segment a-b (entry of a): the segment's free ends take
// the push, the body stops on the skin. `earlier` is the balls' result.
inline int32_t bodyMeetsSegment(Particle& a, Particle& b, int32_t linkType, const SegmentContact& hit, const Vec4& to,
                                Vec4& body, Vec4& contactVelocity, int32_t earlier) {
  body = to - hit.push;
  if (!b.fixed) b.position += hit.push * hit.along;
  if (!a.fixed) a.position += hit.push * (1.0f - hit.along);
  contactVelocity = (a.velocity + b.velocity) * 0.5f;
  return (linkType == Hazard || earlier == DeadlyContact) ? DeadlyContact : Contact;
}

// A swept particle hit segment a-b: it is pushed out; a level particle (one
// with a slot) pushes the segment back, fixed ends included.
inline void particleMeetsSegment(Particle& p, bool hasSlot, Particle& a, Particle& b, const SegmentContact& hit) {
  p.position = p.position - hit.push;
  if (hasSlot) {
    a.position += hit.push * (1.0f - hit.along);
    b.position += hit.push * hit.along;
  }
}

// Two level balls closer than their reach move apart by half the overlap each.
inline void ballsMeet(Particle& pi, Particle& pj) {
  const Vec4 d = pi.position - pj.position;
  const Vec4 n = normalized(d) * ((kBallBallReach - length(d)) * 0.5f);
  pi.position += n;
  pj.position -= n;
}

// A robot particle within reach of a level ball moves half the overlap; the
// ball stays.
inline void robotMeetsBall(Particle& p, const Particle& q) {
  const Vec4 d = p.position - q.position;
  p.position += normalized(d) * ((kBodyBallReach - length(d)) * 0.5f);
}

}  // namespace contact
}  // namespace pw

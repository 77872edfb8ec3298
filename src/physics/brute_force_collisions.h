// SPDX-License-Identifier: MIT
#pragma once
// The collisions as plain loops over every ball and every link entry: the
// reference the pruned search must match bit for bit (tests and benchmarks
// run both). Same meaning as the functions of collisions.h.

#include "physics/collisions.h"

namespace pw {
namespace bruteForce {

int32_t collideBody(ParticleSlots& particles, const Vec4& from, Vec4& to, Vec4& body, Vec4& normal,
                    Vec4& contactVelocity, const Vec4& up);
// True when p met a segment (and was moved).
bool sweepParticle(ParticleSlots& particles, Particle& p, int32_t self);
void collideLevel(ParticleSlots& particles);
void collideRobotParticle(ParticleSlots& particles, Particle& p);

}  // namespace bruteForce
}  // namespace pw

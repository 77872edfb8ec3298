// SPDX-License-Identifier: MIT
#pragma once
// The collisions with the level's colliders gathered in a ColliderTable and
// tested a block at a time: the same contacts, in the same order, with the
// same floats as the brute-force loops, found without testing every entry.

#include "physics/collider_table.h"
#include "physics/collisions.h"

namespace pw {
namespace pruned {

// Each needs a table built from `table.particles` and keeps it up to date.
int32_t collideBody(ColliderTable& table, const Vec4& from, Vec4& to, Vec4& body, Vec4& normal, Vec4& contactVelocity,
                    const Vec4& up);
// True when p met a segment (and was moved). p is particles[self] unless self is kNoSlot.
bool sweepParticle(ColliderTable& table, Particle& p, int32_t self);
void collideLevel(ColliderTable& table);
void collideRobotParticle(ColliderTable& table, Particle& p);

}  // namespace pruned
}  // namespace pw

// SPDX-License-Identifier: MIT
#include "physics/collisions.h"

#include "physics/brute_force_collisions.h"
#include "physics/collision_search.h"
#include "physics/pruned_collisions.h"

namespace pw {

namespace {

// Every call below reads this setting through prunedTable; the pruned search runs unless the
// setting is changed to BruteForce.
CollisionSearch gSearch = CollisionSearch::Pruned;

// A table for the pruned search, or null when the brute-force one is to run.
ColliderTable* prunedTable(ColliderTable& table, ParticleSlots& particles) {
  // Null, and so the brute-force loops, also when build returns false for these particles; the
  // table is filled only when the pruned search is selected.
  if (gSearch != CollisionSearch::Pruned || !table.build(particles)) return nullptr;
  return &table;
}

}  // namespace

void setCollisionSearch(CollisionSearch search) { gSearch = search; }
CollisionSearch collisionSearch() { return gSearch; }

int32_t collideBody(ParticleSlots& particles, const Vec4& from, Vec4& to, Vec4& body, Vec4& normal,
                    Vec4& contactVelocity, const Vec4& up) {
  // The table belongs to this call and is built from the slots as they are now, so nothing carries
  // over between calls.
  ColliderTable scratch;
  if (ColliderTable* table = prunedTable(scratch, particles))
    return pruned::collideBody(*table, from, to, body, normal, contactVelocity, up);
  return bruteForce::collideBody(particles, from, to, body, normal, contactVelocity, up);
}

void sweepParticle(ParticleSlots& particles, Particle& p, int32_t self) {
  ColliderTable scratch;
  if (ColliderTable* table = prunedTable(scratch, particles)) {
    pruned::sweepParticle(*table, p, self);
    return;
  }
  bruteForce::sweepParticle(particles, p, self);
}

void collideLevel(ParticleSlots& particles) {
  ColliderTable scratch;
  if (ColliderTable* table = prunedTable(scratch, particles)) {
    pruned::collideLevel(*table);
    return;
  }
  bruteForce::collideLevel(particles);
}

// One particle is handled as a batch of one, so both searches take the same path as the batch
// form.
void collideRobotParticle(ParticleSlots& particles, Particle& p) { collideRobotParticles(particles, &p, 1); }

void collideRobotParticles(ParticleSlots& particles, Particle* robot, int count) {
  // The table is built once for the whole batch; with count zero or less the loops do nothing,
  // though the pruned table is still built.
  ColliderTable scratch;
  if (ColliderTable* table = prunedTable(scratch, particles)) {
    for (int i = 0; i < count; ++i) pruned::collideRobotParticle(*table, robot[i]);
    return;
  }
  for (int i = 0; i < count; ++i) bruteForce::collideRobotParticle(particles, robot[i]);
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The fixed pool of particles that collide with each other and pull with
// their surfaces: a level's 100 slots. Slots not in use are skipped.

#include "physics/particle.h"

namespace pw {

constexpr int kLevelSlots = 100;

using ParticleSlots = Particle[kLevelSlots];

}  // namespace pw

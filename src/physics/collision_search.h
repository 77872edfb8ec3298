// SPDX-License-Identifier: MIT
#pragma once
// How the collisions find what a mover meets. Both searches give the same
// result bit for bit; the brute-force one tests every ball and every link
// entry and is kept as the reference that tests and benchmarks compare the
// pruned one against. One setting for the whole process; the game never
// changes it.

namespace pw {

enum class CollisionSearch { Pruned, BruteForce };

void setCollisionSearch(CollisionSearch search);
CollisionSearch collisionSearch();

}  // namespace pw

// SPDX-License-Identifier: MIT
// The particle record and its per-step operations: construction, clear,
// beginStep, integrate inside the box, applyCorrection and the robot's direct
// constraint pass.

#include <gtest/gtest.h>

#include "physics/particle.h"

namespace pw {
namespace {

// Compares all four components exactly, with no tolerance. That only works because each expected
// value is built with the same float operations as the code under test.
void expectVec(const Vec4& actual, const Vec4& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
  EXPECT_EQ(actual.w, expected.w);
}

// Compares x, y and z only. The integrate table gives its positions with three components, and the
// one test that cares about position.w checks it on its own.
void expectXyz(const Vec4& actual, float x, float y, float z) {
  EXPECT_EQ(actual.x, x);
  EXPECT_EQ(actual.y, y);
  EXPECT_EQ(actual.z, z);
}

// Setting previous equal to position gives a particle with no implied velocity, so a later
// beginStep would derive zero motion for it. w is 1, the same point form that construction gives.
void placeAt(Particle& p, float x, float y, float z = 0.0f) {
  p.position = Vec4(x, y, z, 1.0f);
  p.previous = p.position;
}

// Points (position, previous, correction and the plane normals) start with w = 1; velocity starts
// with w = 0.
TEST(ParticleRecord, ConstructionStartsAtTheOriginWithNothingSet) {
  const Particle p;
  expectVec(p.position, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  expectVec(p.previous, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  expectVec(p.velocity, Vec4(0.0f, 0.0f, 0.0f, 0.0f));
  expectVec(p.correction, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(p.linkCount, 0);
  EXPECT_EQ(p.spacerCount, 0);
  EXPECT_EQ(p.planeCount, 0);
  for (const ParticlePlane& plane : p.planes) {
    expectVec(plane.normal, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(plane.offset, 0.0f);
  }
  for (const Particle* partner : p.planePartners) EXPECT_EQ(partner, nullptr);
  EXPECT_EQ(p.links[0].target, nullptr);
  EXPECT_EQ(p.spacers[0].other, nullptr);
  EXPECT_EQ(p.inUse, 0);
  EXPECT_EQ(p.slot, 0);
  EXPECT_EQ(p.fixed, 0);
  EXPECT_EQ(p.index, 0);
  EXPECT_EQ(p.solid, 0);
  EXPECT_EQ(p.jet, 0);
  EXPECT_EQ(p.hazard, 0);
  EXPECT_EQ(p.surfaceOwner, 0);
}

// Counts and flags go back to zero, but entries past the counts keep their old contents.
// satisfyConstraints reads only up to the counts, so those stale entries are never acted on.
TEST(ParticleRecord, ClearEmptiesCountsAndFlagsButKeepsPlaceAndEntries) {
  Particle partner;
  Particle p;
  p.position = Vec4(1.0f, 2.0f, 3.0f, 1.0f);
  p.previous = Vec4(0.5f, 1.5f, 2.5f, 1.0f);
  // velocity.w is set to 1 here so the test can see clear() put it back to 0.
  p.velocity = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
  p.linkCount = 3;
  p.spacerCount = 4;
  p.planeCount = 2;
  p.links[0].target = &partner;
  p.links[0].restLength = 1.25f;
  p.links[0].type = Solid;
  p.inUse = 1;
  p.slot = 17;
  p.index = 42;
  p.fixed = 1;
  p.solid = 1;
  p.jet = 1;
  p.hazard = 1;
  p.surfaceOwner = 1;

  p.clear();

  expectVec(p.velocity, Vec4(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(p.linkCount, 0);
  EXPECT_EQ(p.spacerCount, 0);
  EXPECT_EQ(p.planeCount, 0);
  EXPECT_EQ(p.inUse, 0);
  EXPECT_EQ(p.fixed, 0);
  EXPECT_EQ(p.solid, 0);
  EXPECT_EQ(p.jet, 0);
  EXPECT_EQ(p.hazard, 0);
  EXPECT_EQ(p.surfaceOwner, 0);
  // Left as they were: the slot is reused from here.
  expectVec(p.position, Vec4(1.0f, 2.0f, 3.0f, 1.0f));
  expectVec(p.previous, Vec4(0.5f, 1.5f, 2.5f, 1.0f));
  EXPECT_EQ(p.slot, 17);
  EXPECT_EQ(p.index, 42);
  EXPECT_EQ(p.links[0].target, &partner);
  EXPECT_EQ(p.links[0].restLength, 1.25f);
  EXPECT_EQ(p.links[0].type, Solid);
}

// The velocity's xyz is position minus previous: (1.5 - 1.0, -2.0 - -1.0, 0.25 - 0.5) = (0.5, -1,
// -0.25). The stale correction w of 7 does not survive; the correction comes back as (0, 0, 0, 1).
TEST(ParticleBeginStep, DerivesVelocityAndClearsCorrection) {
  Particle p;
  p.position = Vec4(1.5f, -2.0f, 0.25f, 1.0f);
  p.previous = Vec4(1.0f, -1.0f, 0.5f, 1.0f);
  p.correction = Vec4(0.3f, 0.3f, 0.3f, 7.0f);
  p.beginStep();
  // w comes from the position.
  expectVec(p.velocity, Vec4(0.5f, -1.0f, -0.25f, 1.0f));
  expectVec(p.correction, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// One integrate from a given position and velocity. The expected figures are
// formed with the same float operations in the same order (x * 0.9999f, then
// * 0.95f on the floor), so they are exact.
struct IntegrateCase {
  // Printed through SCOPED_TRACE, so a failing row can be told apart from the others.
  const char* name;
  Vec4 position;
  Vec4 velocity;
  Vec4 expectedPosition;
  Vec4 expectedVelocity;
};

// The damping factor that every free integrate applies to the velocity.
constexpr float kDamp = 0.9999f;
// The extra factor applied when the particle is at or below the floor, y = -5, before it moves.
constexpr float kFloorDamp = 0.95f;

// The box has a floor at y = -5, walls at x = ±5 and z = ±5, and no ceiling. The walls and floor
// are tested against the position before the move. Touching or passing a wall zeroes the whole
// velocity and clamps that coordinate to exactly 5. In the corner row the floor keeps the upward
// 0.25 (damped twice), and then the x wall zeroes everything that is left.
const IntegrateCase kIntegrateCases[] = {
    {"free particle at rest stays put (no gravity here)",
     {1.0f, 2.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 1.0f},
     {1.0f, 2.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 1.0f}},
    {"moving particle is damped by 0.9999",
     {0.0f, 0.0f, 0.0f},
     {0.5f, -0.25f, 0.125f, 1.0f},
     {0.5f * kDamp, -0.25f * kDamp, 0.125f * kDamp},
     {0.5f * kDamp, -0.25f * kDamp, 0.125f * kDamp, 1.0f}},
    {"on the floor: 5 percent lost, downward part removed",
     {1.0f, -5.0f, 0.0f},
     {0.1f, -0.2f, 0.0f, 1.0f},
     {1.0f + 0.1f * kDamp * kFloorDamp, -5.0f, 0.0f},
     {0.1f * kDamp * kFloorDamp, 0.0f, 0.0f, 1.0f}},
    {"below the floor: clamped to -5, upward motion kept",
     {0.0f, -5.25f, 0.0f},
     {0.0f, 0.5f, 0.0f, 1.0f},
     {0.0f, -5.0f + 0.5f * kDamp* kFloorDamp, 0.0f},
     {0.0f, 0.5f * kDamp* kFloorDamp, 0.0f, 1.0f}},
    {"just above the floor: the test looks before the move",
     {0.0f, -4.875f, 0.0f},
     {0.0f, -0.5f, 0.0f, 1.0f},
     {0.0f, -4.875f + -0.5f * kDamp, 0.0f},
     {0.0f, -0.5f * kDamp, 0.0f, 1.0f}},
    {"outside the right wall: stopped exactly at 5",
     {5.02f, 1.0f, 0.0f},
     {0.25f, 0.5f, 0.125f, 1.0f},
     {5.0f, 1.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 1.0f}},
    {"exactly on the left wall counts as touching it",
     {-5.0f, 1.0f, 0.0f},
     {-0.25f, 0.5f, 0.0f, 1.0f},
     {-5.0f, 1.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 1.0f}},
    {"a wall stops even motion away from it",
     {-5.5f, 0.0f, 0.0f},
     {0.25f, 0.0f, 0.0f, 1.0f},
     {-5.0f, 0.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 1.0f}},
    {"front wall in z", {0.0f, 0.0f, 5.5f}, {0.25f, 0.25f, 0.25f, 1.0f}, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
    {"back wall in z",
     {0.0f, 0.0f, -5.0f},
     {0.25f, 0.25f, -0.25f, 1.0f},
     {0.0f, 0.0f, -5.0f},
     {0.0f, 0.0f, 0.0f, 1.0f}},
    {"inside the wall before the move: ends outside",
     {4.875f, 0.0f, 0.0f},
     {0.25f, 0.0f, 0.0f, 1.0f},
     {4.875f + 0.25f * kDamp, 0.0f, 0.0f},
     {0.25f * kDamp, 0.0f, 0.0f, 1.0f}},
    {"no ceiling",
     {0.0f, 40.0f, 0.0f},
     {0.0f, 0.5f, 0.0f, 1.0f},
     {0.0f, 40.0f + 0.5f * kDamp, 0.0f},
     {0.0f, 0.5f * kDamp, 0.0f, 1.0f}},
    {"floor corner: the wall then takes what the floor left",
     {-5.0f, -5.0f, 0.0f},
     {0.25f, 0.25f, 0.0f, 1.0f},
     {-5.0f, -5.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 1.0f}},
};

// A parameterised fixture: each row of kIntegrateCases runs as its own test.
class IntegrateTable : public ::testing::TestWithParam<IntegrateCase> {};

TEST_P(IntegrateTable, MovesAndClampsToTheBox) {
  const IntegrateCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Particle p;
  p.position = c.position;
  // Nine is far from every case, so a previous that integrate failed to overwrite would show up in
  // the last check.
  p.previous = Vec4(9.0f, 9.0f, 9.0f, 1.0f);
  p.velocity = c.velocity;
  p.integrate();
  expectXyz(p.position, c.expectedPosition.x, c.expectedPosition.y, c.expectedPosition.z);
  // The rows give no w for their positions; integrate must leave w at 1.
  EXPECT_EQ(p.position.w, 1.0f);
  expectVec(p.velocity, c.expectedVelocity);
  // previous is the position before any clamping.
  expectVec(p.previous, c.position);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegrateTable, ::testing::ValuesIn(kIntegrateCases));

// First step: beginStep gives a velocity of 0.25. x is 4.875, inside the wall, so the particle
// moves on to about 5.125. Second step: beginStep now gives about 0.25 * 0.9999, and integrate
// sees x beyond 5, clamps it to 5 and zeroes the velocity.
TEST(ParticleIntegrate, ParticleOutsideTheWallIsBroughtBackOnTheNextStep) {
  Particle p;
  placeAt(p, 4.875f, 0.0f);
  p.previous.x = 4.625f;
  for (int step = 0; step < 2; ++step) {
    p.beginStep();
    p.integrate();
  }
  EXPECT_EQ(p.position.x, 5.0f);
  EXPECT_EQ(p.velocity.x, 0.0f);
}

// A fixed particle is put back to previous in all four components (w goes from 3 to 1). Its
// velocity is neither damped nor cleared.
TEST(ParticleIntegrate, FixedParticleReturnsToPreviousAndKeepsItsVelocity) {
  Particle p;
  p.fixed = 1;
  p.previous = Vec4(1.0f, 2.0f, 0.0f, 1.0f);
  // Moved by a collision during the last step.
  p.position = Vec4(1.25f, 1.5f, 0.5f, 3.0f);
  p.velocity = Vec4(0.25f, -0.5f, 0.5f, 1.0f);
  p.integrate();
  expectVec(p.position, Vec4(1.0f, 2.0f, 0.0f, 1.0f));  // all four components
  expectVec(p.previous, Vec4(1.0f, 2.0f, 0.0f, 1.0f));
  expectVec(p.velocity, Vec4(0.25f, -0.5f, 0.5f, 1.0f));
}

// (6, -7) is past both the right wall and the floor, yet it stays put: the box clamps do not apply
// to fixed particles.
TEST(ParticleIntegrate, FixedParticleBelowTheFloorIsNotClamped) {
  Particle p;
  p.fixed = 1;
  placeAt(p, 6.0f, -7.0f);
  p.integrate();
  expectXyz(p.position, 6.0f, -7.0f, 0.0f);
}

// Position xyz gains the correction, while w stays at 1 even though the correction's w is also 1.
// The correction is then reset to (0, 0, 0, 1) for the next step.
TEST(ParticleApplyCorrection, FreeParticleMovesAndCorrectionIsCleared) {
  Particle p;
  placeAt(p, 1.0f, 2.0f, 0.5f);
  p.correction = Vec4(0.25f, -0.5f, 0.125f, 1.0f);
  p.applyCorrection();
  expectVec(p.position, Vec4(1.25f, 1.5f, 0.625f, 1.0f));
  expectVec(p.correction, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// The correction is still reset, so nothing carries into the next step.
TEST(ParticleApplyCorrection, FixedParticleDiscardsItsCorrection) {
  Particle p;
  p.fixed = 1;
  placeAt(p, 1.0f, 2.0f);
  p.correction = Vec4(0.25f, -0.5f, 0.0f, 1.0f);
  p.applyCorrection();
  expectVec(p.position, Vec4(1.0f, 2.0f, 0.0f, 1.0f));
  expectVec(p.correction, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Appends a one-sided entry: only from holds it, so to.satisfyConstraints() will not see this link
// unless a reverse entry is added as well.
void addLink(Particle& from, Particle& to, float restLength) {
  ParticleLink& link = from.links[from.linkCount++];
  link.target = &to;
  link.restLength = restLength;
  link.type = Plain;
}

// 2 apart with a rest length of 1 leaves an error of 1. Each end moves 0.5 toward the other, so a
// ends at 0.5 and b at 1.5.
TEST(ParticleSatisfyConstraints, LinkMovesBothEndsByHalfTheError) {
  Particle a;
  Particle b;
  placeAt(a, 0.0f, 0.0f);
  placeAt(b, 2.0f, 0.0f);
  addLink(a, b, 1.0f);
  a.satisfyConstraints();
  expectXyz(a.position, 0.5f, 0.0f, 0.0f);
  expectXyz(b.position, 1.5f, 0.0f, 0.0f);
}

// 0.5 apart with a rest length of 1.5 leaves a shortfall of 1. Each end moves 0.5 away from the
// other, so a ends at y 0.5 and b at y 2.
TEST(ParticleSatisfyConstraints, CompressedLinkPushesApart) {
  Particle a;
  Particle b;
  placeAt(a, 0.0f, 1.0f);
  placeAt(b, 0.0f, 1.5f);
  addLink(a, b, 1.5f);
  a.satisfyConstraints();
  expectXyz(a.position, 0.0f, 0.5f, 0.0f);
  expectXyz(b.position, 0.0f, 2.0f, 0.0f);
}

TEST(ParticleSatisfyConstraints, LinkHeldFromBothEndsIsRelaxedFromEach) {
  // a-b (rest 1) held by both; b also holds a one-sided entry to c (rest 3)
  // before its entry to a, so b's entry to a finds the link stretched again.
  Particle a;
  Particle b;
  Particle c;
  placeAt(a, 0.0f, 0.0f);
  placeAt(b, 4.0f, 0.0f);
  placeAt(c, 4.0f, 0.0f);
  // Entries are relaxed in the order they were added, and this order is what the comment above
  // depends on.
  addLink(a, b, 1.0f);
  addLink(b, c, 3.0f);
  addLink(b, a, 1.0f);

  a.satisfyConstraints();
  // From a's end: 4 apart closed to 1.
  expectXyz(a.position, 1.5f, 0.0f, 0.0f);
  expectXyz(b.position, 2.5f, 0.0f, 0.0f);

  b.satisfyConstraints();
  // b-c (1.5 apart, rest 3) moves b back to 1.75 and c on to 4.75; then from
  // b's end a-b (0.25 apart, rest 1) is relaxed again, moving a as well.
  expectXyz(c.position, 4.75f, 0.0f, 0.0f);
  expectXyz(a.position, 1.125f, 0.0f, 0.0f);
  expectXyz(b.position, 2.125f, 0.0f, 0.0f);
}

TEST(ParticleSatisfyConstraints, LaterEntriesSeeEarlierMoves) {
  Particle a;
  Particle b;
  Particle c;
  placeAt(a, 0.0f, 0.0f);
  placeAt(b, 2.0f, 0.0f);
  // An x of 0.5 lines c up with a's position after the first link, not with a's starting point.
  placeAt(c, 0.5f, 3.0f);
  addLink(a, b, 1.0f);
  addLink(a, c, 1.0f);
  a.satisfyConstraints();
  // The first link moved a to (0.5, 0); only from there is c straight above
  // (3 apart, rest 1), so the second link is a pure vertical move of 1.
  expectXyz(b.position, 1.5f, 0.0f, 0.0f);
  expectXyz(a.position, 0.5f, 1.0f, 0.0f);
  expectXyz(c.position, 0.5f, 2.0f, 0.0f);
}

TEST(ParticleSatisfyConstraints, CoincidentPairIsPushedApartVertically) {
  Particle a;
  Particle b;
  placeAt(a, 1.0f, 1.0f);
  placeAt(b, 1.0f, 1.0f);
  addLink(a, b, 0.25f);
  a.satisfyConstraints();
  // Treated as 1 apart in y: each end moves 0.5 * (1 - 0.25).
  expectXyz(a.position, 1.0f, 0.625f, 0.0f);
  expectXyz(b.position, 1.0f, 1.375f, 0.0f);
}

// The coincidence test uses the squared distance. A pair whose x differs by 0.002 is therefore
// still treated as coincident.
TEST(ParticleSatisfyConstraints, NearlyCoincidentPairKeepsItsSidewaysOffset) {
  Particle a;
  Particle b;
  placeAt(a, 0.0f, 0.0f);
  placeAt(b, 0.0f, 0.0f);
  a.position.x = 0.002f;  // squared distance 4e-6, below 0.00001
  addLink(a, b, 0.0f);
  a.satisfyConstraints();
  // Only y is replaced: d = (0.002, 1). Closing that stand-in separation to
  // rest length 0 moves a by -d/2 and b by +d/2: x meets in the middle and y
  // is pushed apart. Tolerance: the normalised direction carries rounding.
  EXPECT_NEAR(a.position.x, 0.001f, 1e-7f);
  EXPECT_NEAR(b.position.x, 0.001f, 1e-7f);
  EXPECT_NEAR(a.position.y, -0.5f, 1e-6f);
  EXPECT_NEAR(b.position.y, 0.5f, 1e-6f);
}

// self is placed at the origin and other on the x axis at otherX. The expected values are their x
// after one pass.
struct SpacerCase {
  const char* name;
  float otherX;
  float minDistance;
  float expectedSelfX;
  float expectedOtherX;
};

// 0.5 apart with a minimum of 1 leaves a shortfall of 0.5, so each moves 0.25 outward. At exactly
// the minimum no push happens; only a distance strictly below it counts.
const SpacerCase kSpacerCases[] = {
    {"closer than the minimum: pushed apart by half the shortfall each", 0.5f, 1.0f, -0.25f, 0.75f},
    {"further apart: nothing moves", 1.5f, 1.0f, 0.0f, 1.5f},
    {"exactly at the minimum: nothing moves", 1.0f, 1.0f, 0.0f, 1.0f},
};

class SpacerTable : public ::testing::TestWithParam<SpacerCase> {};

// A spacer is a one-sided minimum distance: it pushes apart and never pulls together.
TEST_P(SpacerTable, OnlyPushesApart) {
  const SpacerCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Particle self;
  Particle other;
  placeAt(self, 0.0f, 0.0f);
  placeAt(other, c.otherX, 0.0f);
  // Spacers are filled in directly; the count must be raised as well, or satisfyConstraints skips
  // the entry.
  self.spacers[0] = ParticleSpacer{&other, c.minDistance};
  self.spacerCount = 1;
  self.satisfyConstraints();
  expectXyz(self.position, c.expectedSelfX, 0.0f, 0.0f);
  expectXyz(other.position, c.expectedOtherX, 0.0f, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpacerTable, ::testing::ValuesIn(kSpacerCases));

TEST(ParticleSatisfyConstraints, CoincidentSpacerPushesApartVertically) {
  Particle self;
  Particle other;
  placeAt(self, 0.0f, 0.0f);
  placeAt(other, 0.0f, 0.0f);
  self.spacers[0] = ParticleSpacer{&other, 2.0f};
  self.spacerCount = 1;
  self.satisfyConstraints();
  // Treated as 1 apart with self above: each moves half the shortfall of 1.
  expectXyz(self.position, 0.0f, 0.5f, 0.0f);
  expectXyz(other.position, 0.0f, -0.5f, 0.0f);
}

// The plane is y = 0 with its normal pointing up, and the partner sits below it. At 0.5 above the
// plane self rises 0.03 and the partner sinks 0.03. At exactly 0.1 neither moves, so the bound is
// strict.
TEST(ParticleSatisfyConstraints, PlanePushesOnlyWhenMoreThanATenthInFront) {
  for (const float height : {0.5f, 0.1f}) {
    SCOPED_TRACE(height);
    Particle self;
    Particle partner;
    placeAt(self, 0.0f, height);
    placeAt(partner, 0.0f, -1.5f);
    self.planes[0].normal = Vec4(0.0f, 1.0f, 0.0f, 0.0f);
    self.planes[0].offset = 0.0f;
    self.planePartners[0] = &partner;
    self.planeCount = 1;
    self.satisfyConstraints();
    const float move = height > 0.1f ? 0.03f : 0.0f;
    expectXyz(self.position, 0.0f, height + move, 0.0f);
    expectXyz(partner.position, 0.0f, -1.5f - move, 0.0f);
  }
}

// Both entries would act if their counts covered them: the link would pull b from 3 toward a, and
// the spacer would push them to 10 apart.
TEST(ParticleSatisfyConstraints, UnusedEntriesBeyondTheCountsAreIgnored) {
  Particle a;
  Particle b;
  placeAt(a, 0.0f, 0.0f);
  placeAt(b, 3.0f, 0.0f);
  addLink(a, b, 1.0f);
  a.linkCount = 0;  // stale entry, as after clear()
  a.spacers[0] = ParticleSpacer{&b, 10.0f};
  a.satisfyConstraints();
  expectXyz(a.position, 0.0f, 0.0f, 0.0f);
  expectXyz(b.position, 3.0f, 0.0f, 0.0f);
}

}  // namespace
}  // namespace pw

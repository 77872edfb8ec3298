// SPDX-License-Identifier: MIT
#pragma once
// Cheap ways to play a level that should never win one: the fixed rhythms a
// player (or a bored tester) tries first, and seeded random key scripts
// biased to the right. The level tests hold every level to the guard's
// table; the difficulty tool counts the random scripts that win.

#include <cstdint>
#include <string>
#include <vector>

#include "game/input_script.h"

namespace pw {

// How long each cheap policy is played.
constexpr int32_t kCheapPolicyFrames = 1500;

struct CheapPolicy {
  std::string name;                   // e.g. "D, W tap 3 every 25"
  std::vector<ScriptSegment> script;  // kCheapPolicyFrames long
};

// The guard: holding D; D+W; D with a 3-frame W tap every k frames for k
// from 10 to 60; walk-and-wait rhythms of D or D+W then nothing; the same
// leftward.
std::vector<CheapPolicy> guardPolicies();

// Tried beyond the guard: other tap lengths, hopping in place between
// walks, walking back and forth, and W taps held longer than a jump.
std::vector<CheapPolicy> extraPolicies();

// A random key script of `frames` frames, the same for the same seed on any
// machine: segments of 4..60 frames holding D (30 %), D+W (25 %), nothing
// (15 %), W (10 %), A (10 %) or A+W (10 %).
std::vector<ScriptSegment> randomScript(uint32_t seed, int32_t frames);

}  // namespace pw

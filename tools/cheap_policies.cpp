// SPDX-License-Identifier: MIT
#include "cheap_policies.h"

#include <algorithm>

namespace pw {

namespace {

// Bit masks that are or-ed into a segment's held set; keyName names bit k by kScriptKeys[k].
constexpr uint8_t kA = 1, kD = 2, kW = 4;

// Repeats a cycle of segments until the script is `frames` long; segments
// of no frames are left out (a cycle of only those gives an empty script).
std::vector<ScriptSegment> repeated(const std::vector<ScriptSegment>& cycle, int32_t frames) {
  // The cycleFrames check below is needed because a cycle whose segments all have zero or negative
  // frames never advances total, so the loop would never end.
  std::vector<ScriptSegment> out;
  int32_t cycleFrames = 0;
  for (const ScriptSegment& s : cycle) cycleFrames += std::max(s.frames, 0);
  if (cycleFrames == 0) return out;
  // Plays whole rounds of the cycle and clips the segment that crosses the end, so the script is
  // exactly `frames` long. For example, cycle {7 D, 3 DW} with 12 frames gives 7 D, 3 DW, 2 D. A
  // `frames` of zero or less gives an empty script.
  for (int32_t total = 0; total < frames;) {
    for (const ScriptSegment& s : cycle) {
      const int32_t n = std::min(s.frames, frames - total);
      if (n <= 0) continue;
      // Segments holding the same keys are merged, including across the wrap of a round, so a
      // cycle of {1 D} over 1500 frames becomes one segment of 1500.
      if (!out.empty() && out.back().held == s.held) {
        out.back().frames += n;
      } else {
        out.push_back(ScriptSegment{n, s.held});
      }
      total += n;
    }
  }
  return out;
}

// Concatenates the names of the set bits in ascending bit order. Bits at kScriptKeyCount or above
// are ignored, and an empty set is named "-".
std::string keyName(uint8_t keys) {
  std::string name;
  for (int k = 0; k < kScriptKeyCount; ++k)
    if (keys & (1u << k)) name += kScriptKeys[k];
  return name.empty() ? "-" : name;
}

void add(std::vector<CheapPolicy>& out, const std::string& name, const std::vector<ScriptSegment>& cycle) {
  out.push_back(CheapPolicy{name, repeated(cycle, kCheapPolicyFrames)});
}

// Builds every - tap frames of walking, then tap frames of walking plus W. For example, tap 3
// every 25 gives 22 frames of walk and 3 frames of walk+W. If tap equals every, the first segment
// is empty and repeated drops it.
void addTaps(std::vector<CheapPolicy>& out, uint8_t walk, int32_t tap, int32_t every) {
  add(out, keyName(walk) + ", W tap " + std::to_string(tap) + " every " + std::to_string(every),
      {{every - tap, walk}, {tap, static_cast<uint8_t>(walk | kW)}});
}

// The wait segment holds no keys.
void addWalkAndWait(std::vector<CheapPolicy>& out, uint8_t keys, int32_t walk, int32_t wait) {
  add(out, keyName(keys) + " " + std::to_string(walk) + ", wait " + std::to_string(wait), {{walk, keys}, {wait, 0}});
}

}  // namespace

// Each direction adds 2 holds, 11 tap rhythms (every 10, 15, ..., 60) and 10 walk-and-wait
// rhythms, giving 23 policies. The D policies come first, then the A policies, for 46 in all.
std::vector<CheapPolicy> guardPolicies() {
  std::vector<CheapPolicy> out;
  for (uint8_t walk : {kD, kA}) {
    add(out, "hold " + keyName(walk), {{1, walk}});
    add(out, "hold " + keyName(walk | kW), {{1, static_cast<uint8_t>(walk | kW)}});
    for (int32_t every = 10; every <= 60; every += 5) addTaps(out, walk, 3, every);
    for (uint8_t keys : {walk, static_cast<uint8_t>(walk | kW)}) {
      const int32_t rhythms[][2] = {{20, 20}, {30, 30}, {45, 45}, {30, 60}, {60, 30}};
      for (const auto& r : rhythms) addWalkAndWait(out, keys, r[0], r[1]);
    }
  }
  return out;
}

// Adds 18 tap variants (3 tap lengths times every 18, 30, ..., 78), 3 hops, 6 back-and-forth walks
// and 3 waits, for 30 in all.
std::vector<CheapPolicy> extraPolicies() {
  std::vector<CheapPolicy> out;
  for (int32_t tap : {1, 6, 12})
    for (int32_t every = 18; every <= 78; every += 12) addTaps(out, kD, tap, every);
  for (int32_t walk : {15, 40, 90}) add(out, "D " + std::to_string(walk) + ", hop in place 20", {{walk, kD}, {20, kW}});
  for (int32_t walk : {40, 80, 160}) {
    add(out, "D " + std::to_string(walk) + ", A " + std::to_string(walk / 2), {{walk, kD}, {walk / 2, kA}});
    add(out, "DW " + std::to_string(walk) + ", A " + std::to_string(walk / 2),
        {{walk, static_cast<uint8_t>(kD | kW)}, {walk / 2, kA}});
  }
  for (int32_t wait : {10, 90, 150}) addWalkAndWait(out, kD | kW, 15, wait);
  return out;
}

std::vector<ScriptSegment> randomScript(uint32_t seed, int32_t frames) {
  // xorshift32: the same numbers everywhere, unlike the standard distributions.
  uint32_t state = seed * 2654435761u + 1u;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  struct Choice {
    uint8_t keys;
    uint32_t weight;
  };
  const Choice choices[] = {{kD, 30}, {kD | kW, 25}, {0, 15}, {kW, 10}, {kA, 10}, {kA | kW, 10}};
  std::vector<ScriptSegment> out;
  for (int32_t total = 0; total < frames;) {
    // Gives 4 to 60 frames, clipped to what remains, so the last segment may be shorter than 4.
    const int32_t length = std::min<int32_t>(4 + static_cast<int32_t>(next() % 57), frames - total);
    // The weights sum to 100, so a pick from 0 to 99 always matches a choice. For example, pick 60
    // becomes 30 after D and 5 after D+W, and 5 < 15 selects nothing held. Each segment draws
    // twice, length then pick, so reordering the draws changes every script for a seed.
    uint32_t pick = next() % 100;
    uint8_t keys = 0;
    for (const Choice& c : choices) {
      if (pick < c.weight) {
        keys = c.keys;
        break;
      }
      pick -= c.weight;
    }
    // Merging equal neighbours lets an output segment exceed 60 frames.
    if (!out.empty() && out.back().held == keys) {
      out.back().frames += length;
    } else {
      out.push_back(ScriptSegment{length, keys});
    }
    total += length;
  }
  return out;
}

}  // namespace pw

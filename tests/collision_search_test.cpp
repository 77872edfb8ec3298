// SPDX-License-Identifier: MIT
// The pruned collision search against the brute-force reference. Two games
// play the same level with the same random keys, one with each search, and
// must agree bit for bit after every frame: every level particle, the player
// body and the robot. The full level (every slot, most links solid) and every
// level file in data/ are played; the block test is also checked entry by
// entry against testSegment on awkward segments.
//
// PLENKWISE_EQUIVALENCE_FRAMES=N plays N frames per level instead of the
// default (a long run: see README).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "bench_levels.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/main_loop.h"
#include "level/level_file.h"
#include "level_files.h"
#include "physics/block_tests.h"
#include "physics/collider_table.h"
#include "physics/collision_search.h"
#include "physics/segment_contact.h"
#include "render/null_backend.h"
#include "scratch_directory.h"

namespace pw {
namespace {

// Frames per level: thousands in an optimised build, fewer in a debug one
// (the sanitizer run), any number from the environment.
long framesPerLevel(long fallback) {
#ifndef __OPTIMIZE__
  fallback /= 10;
#endif
  const char* text = std::getenv("PLENKWISE_EQUIVALENCE_FRAMES");
  if (text == nullptr) return fallback;
  const long n = std::strtol(text, nullptr, 10);
  return n > 0 ? n : fallback;
}

// Sets the search for one scope and puts the game's own back after it.
class SearchScope {
 public:
  explicit SearchScope(CollisionSearch search) : saved_(collisionSearch()) { setCollisionSearch(search); }
  ~SearchScope() { setCollisionSearch(saved_); }
  SearchScope(const SearchScope&) = delete;
  SearchScope& operator=(const SearchScope&) = delete;

 private:
  CollisionSearch saved_;
};

bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

bool sameParticle(const Particle& a, const Particle& b) {
  return sameBits(&a.position, &b.position, sizeof(Vec4)) && sameBits(&a.previous, &b.previous, sizeof(Vec4)) &&
         sameBits(&a.velocity, &b.velocity, sizeof(Vec4)) && sameBits(&a.correction, &b.correction, sizeof(Vec4));
}

// The first difference between the two games' moving state; empty when none.
std::string firstDifference(const Game& a, const Game& b) {
  for (int i = 0; i < kLevelSlots; ++i)
    if (!sameParticle(a.world.level.particles[i], b.world.level.particles[i]))
      return "level particle " + std::to_string(i);
  if (!sameBits(&a.world.body, &b.world.body, sizeof(PlayerBody))) return "player body";
  const Walker& wa = a.world.walker;
  const Walker& wb = b.world.walker;
  for (int i = 0; i < kWalkerParticles; ++i)
    if (!sameParticle(wa.body.particles[i], wb.body.particles[i])) return "robot particle " + std::to_string(i);
  for (int i = 0; i < kJointCount; ++i)
    if (!sameBits(&wa.body.joints[i].world, &wb.body.joints[i].world, sizeof(Mat4)))
      return "robot joint " + std::to_string(i);
  if (wa.alive != wb.alive || !sameBits(&wa.body.tilt, &wb.body.tilt, sizeof(float))) return "robot state";
  if (!sameBits(&a.world.flow, &b.world.flow, sizeof(GameFlow))) return "game flow";
  return {};
}

// Keys from a seed: mostly walking right, now and then a jump, a turn back,
// a self-destruct (X released: a ragdoll, then a restart) or the joystick's
// ragdoll button held for a while.
class RandomKeys {
 public:
  explicit RandomKeys(uint32_t seed) : engine_(seed) {}

  // The key events of one frame (at most one) and the ragdoll button.
  void nextFrame(std::vector<InputEvent>& events, bool& ragdoll) {
    events.clear();
    const uint32_t roll = engine_() % 64;
    if (roll == 0) {
      events.push_back(key(KeyX, true));
      events.push_back(key(KeyX, false));
    } else if (roll < 4) {
      toggle(KeyW, w_, events);
    } else if (roll < 6) {
      toggle(KeyA, a_, events);
    } else if (roll < 8) {
      toggle(KeyD, d_, events);
    } else if (roll == 8) {
      ragdoll_ = !ragdoll_;
    }
    ragdoll = ragdoll_;
  }

 private:
  static InputEvent key(int32_t code, bool down) {
    InputEvent event;
    event.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    event.key = code;
    return event;
  }
  void toggle(int32_t code, bool& held, std::vector<InputEvent>& events) {
    held = !held;
    events.push_back(key(code, held));
  }

  std::mt19937 engine_;
  bool w_ = false, a_ = false, d_ = true, ragdoll_ = false;
};

struct Player {
  explicit Player(CollisionSearch s) : search(s) { game->batch = &frameBatch(); }
  std::unique_ptr<Game> game = std::make_unique<Game>();
  LoopState loop;
  CollisionSearch search;
};

// Plays `levelFile` (restarts and wins reload it) in both searches with the
// same keys; fails at the first frame they differ.
void expectSearchesAgree(const std::string& levelFile, uint32_t seed, long frames) {
  ScratchDirectory dir;
  for (const char* name : {"Level1.lev", "Level2.lev"}) std::filesystem::copy_file(levelFile, dir.file(name));
  Player reference(CollisionSearch::BruteForce);
  Player pruned(CollisionSearch::Pruned);
  for (Player* p : {&reference, &pruned}) {
    std::snprintf(p->game->world.levelDirectory, kPathCapacity, "%s", dir.path().c_str());
    ASSERT_TRUE(startPlay(*p->game, dir.file("Level1.lev").c_str()).ok());
  }
  RandomKeys keys(seed);
  std::vector<InputEvent> events;
  bool ragdoll = false;
  for (long frame = 0; frame < frames; ++frame) {
    keys.nextFrame(events, ragdoll);
    for (Player* p : {&reference, &pruned}) {
      SearchScope scope(p->search);
      for (const InputEvent& event : events) eventTurn(*p->game, p->loop, event);
      p->game->joystick.rgbButtons[2] = ragdoll ? 0x80 : 0;
      frameTurn(*p->game, p->loop);
    }
    const std::string difference = firstDifference(*reference.game, *pruned.game);
    ASSERT_TRUE(difference.empty()) << levelFile << ", seed " << seed << ": " << difference << " differs after frame "
                                    << frame;
  }
}

TEST(CollisionSearchTest, PrunedMatchesBruteForceOnTheFullLevel) {
  ScratchDirectory dir;
  auto level = std::make_unique<Level>();
  level->reset();
  buildFullLevel(*level);
  const std::string path = dir.file("full.lev");
  ASSERT_TRUE(saveFile(*level, path.c_str()).ok());
  for (uint32_t seed : {1u, 2u}) expectSearchesAgree(path, seed, framesPerLevel(1000));
}

TEST(CollisionSearchTest, PrunedMatchesBruteForceOnEveryLevelFile) {
  const std::vector<std::string> files = levels::filesEndingIn(levels::dataDir(), ".lev");
  ASSERT_FALSE(files.empty());
  uint32_t seed = 100;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    expectSearchesAgree(file, ++seed, framesPerLevel(2000));
    if (HasFatalFailure()) return;
  }
}

// ----------------------------------------------------- the block test alone

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A value from a few awkward families: on a coarse grid (collinear points and
// exact ties), tiny, huge, or not a number.
float awkward(std::mt19937& engine) {
  const uint32_t kind = engine() % 32;
  const float unit = static_cast<float>(engine() % 2001) / 1000.0f - 1.0f;
  switch (kind) {
    case 0:
      return 0.0f;
    case 1:
      return unit * 1e-6f;
    case 2:
      return unit * 1e6f;
    case 3:
      return engine() % 2 ? kNaN : -kInfinity;
    default:
      return static_cast<float>(static_cast<int>(engine() % 21) - 10) * 0.1f + (kind < 16 ? 0.0f : unit * 0.01f);
  }
}

Vec4 awkwardPoint(std::mt19937& engine) {
  return Vec4(awkward(engine), awkward(engine), engine() % 4 ? 0.0f : awkward(engine));
}

// Every entry of a table of awkward segments, flagged by the block test,
// against what testSegment finds for movers on awkward paths, and the balls
// found within reach against the plain distance test; with the
// widest vectors the processor has, with AVX2 (where it has it) and with the
// baseline ones.
class BlockTestWidth : public ::testing::TestWithParam<VectorWidth> {
 protected:
  void SetUp() override { limitBlockTests(GetParam()); }
  void TearDown() override { limitBlockTests(VectorWidth::Widest); }
};

INSTANTIATE_TEST_SUITE_P(Widths, BlockTestWidth,
                         ::testing::Values(VectorWidth::Widest, VectorWidth::Avx2, VectorWidth::Baseline),
                         [](const ::testing::TestParamInfo<VectorWidth>& info) {
                           return info.param == VectorWidth::Widest ? "Widest"
                                  : info.param == VectorWidth::Avx2 ? "Avx2"
                                                                    : "Baseline";
                         });

TEST_P(BlockTestWidth, FlagsExactlyWhatTestSegmentDoesNotMiss) {
  std::mt19937 engine(7);
  auto level = std::make_unique<Level>();
  long flagged = 0, compared = 0;
  for (int round = 0; round < 40; ++round) {
    level->reset();
    Particle* points[kLevelSlots];
    for (int i = 0; i < kLevelSlots; ++i) {
      points[i] = level->allocate();
      points[i]->position = awkwardPoint(engine);
      // Often still, often a little moved, sometimes anywhere.
      const uint32_t motion = engine() % 3;
      points[i]->previous =
          motion == 0   ? points[i]->position
          : motion == 1 ? points[i]->position + Vec4(awkward(engine) * 0.01f, awkward(engine) * 0.01f, 0.0f, 0.0f)
                        : awkwardPoint(engine);
    }
    for (int i = 0; i < kLevelSlots; ++i)
      level->connect(*points[i], *points[engine() % kLevelSlots], engine() % 2 ? Solid : Hazard);
    ColliderTable table;
    ASSERT_TRUE(table.build(level->particles));
    for (int path = 0; path < 50; ++path) {
      if (path % 10 == 9) {
        // The table follows a particle that moved.
        const int slot = static_cast<int>(engine() % kLevelSlots);
        level->particles[slot].position = awkwardPoint(engine);
        table.moved(slot);
      }
      // Movers on a segment's own line, at its ends, or anywhere.
      const Particle& on = *points[engine() % kLevelSlots];
      const Vec4 from = engine() % 2 ? on.previous : awkwardPoint(engine);
      const Vec4 to = engine() % 2 ? on.position : awkwardPoint(engine);
      const SweptPoint swept{from, to, motionBetween(from, to)};
      const float skin = engine() % 2 ? 0.2f : 0.4f;
      // The run of blocks stops at the first with a flag, with the same flags.
      int32_t firstFlags[ColliderTable::kBlock];
      const int firstBlock = table.firstFlaggedBlock(0, swept, skin, firstFlags);
      int expectedFirst = -1;
      for (int block = 0; block < table.blockCount(); ++block) {
        int32_t flags[ColliderTable::kBlock];
        const bool any = table.flagBlock(block, swept, skin, flags);
        if (any && expectedFirst < 0) {
          expectedFirst = block;
          ASSERT_EQ(firstBlock, block) << "round " << round << " path " << path;
          for (int k = 0; k < ColliderTable::kBlock; ++k) EXPECT_EQ(firstFlags[k], flags[k]) << "entry " << k;
        }
        for (int k = 0; k < ColliderTable::kBlock; ++k) {
          const int e = block * ColliderTable::kBlock + k;
          if (e >= table.entryCount) {
            EXPECT_EQ(flags[k], 0) << "padding flagged";
            continue;
          }
          const SegmentContact contact =
              testSegment(level->particles[table.slotA[e]], level->particles[table.slotB[e]], swept, skin, nullptr);
          const bool met = contact.outcome != SegmentOutcome::Missed;
          ASSERT_EQ(flags[k] != 0, met) << "round " << round << " path " << path << " entry " << e;
          flagged += met;
          ++compared;
        }
      }
      EXPECT_EQ(firstBlock, expectedFirst) << "round " << round << " path " << path;

      // The balls within reach of `to`, in list order, from any start.
      const int start = static_cast<int>(engine() % (table.ballCount + 1));
      const float reach = skin * skin;
      int found = table.nextBallWithin(start, to, reach);
      for (int k = start; k < table.ballCount; ++k) {
        const Particle& ball = level->particles[table.ballSlot[k]];
        if (!(lengthSquared(to - ball.position) < reach)) continue;
        ASSERT_EQ(found, k) << "round " << round << " path " << path;
        found = table.nextBallWithin(k + 1, to, reach);
      }
      EXPECT_EQ(found, -1) << "round " << round << " path " << path;
    }
  }
  // The families must reach both answers often, or the comparison says little.
  EXPECT_GT(flagged, compared / 200);
  EXPECT_LT(flagged, compared - compared / 200);
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
// A player reads a level from what the camera shows: the exit, and what kills,
// must be on screen before they matter. Each committed solution is replayed,
// both reached through the whole game and with the level played on its own
// (as when continuing from the title), and the camera of every frame is
// checked against it:
// - every red link the body comes near was in sight for at least a second
//   (60 frames, not necessarily in a row) before the body first got near it;
// - on the level's first frame the game draws its exit marker, or the arrow
//   that points at it, inside the picture.
// "Near" is 1.0 from the body's centre to the link: 0.6 beyond the 0.4 at
// which it kills, a little more than a robot's width. "In sight" is the
// share of the picture the exit arrow uses (kInSightShare), not its very edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/camera.h"
#include "game/game_copy.h"
#include "game/hud.h"
#include "game/main_loop.h"
#include "game/held_keys.h"
#include "level/level_sequence.h"
#include "level_files.h"
#include "level_starts.h"
#include "render_test_batch.h"

namespace pw {
namespace {

using namespace levels;

constexpr float kNearDistance = 1.0f;
constexpr int kSeenFrames = 60;
constexpr int kLevels = kClosingLevel + 1;  // Level1..Level20 and end
// A solution may coast a few frames past its end before the win registers.
constexpr int kCoastFrames = 5;

struct Interval {
  float from = 1.0f;  // empty while from > to
  float to = 0.0f;
};

// The part of segment a..b (as t from 0 to 1) inside the view's rectangle
// on the level's plane; Liang-Barsky clipping.
Interval visiblePart(const Camera& camera, const Vec4& a, const Vec4& b) {
  const float depth = a.z - camera.cameraPoint.z;
  Interval part;
  if (!(depth > 0.0f)) return part;
  const float half = kInSightShare * depth;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float ox = a.x - camera.cameraPoint.x, oy = a.y - camera.cameraPoint.y;
  float t0 = 0.0f, t1 = 1.0f;
  // Each edge: p * t <= q keeps the point inside.
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {ox + half, half - ox, oy + half, half - oy};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return part;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 <= t1) part = Interval{t0, t1};
  return part;
}

// Where on segment a..b (as t) the point p is nearest, and how far.
float nearestOnSegment(const Vec4& a, const Vec4& b, const Vec4& p, float& t) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float lengthSquared = dx * dx + dy * dy;
  t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
  t = std::min(1.0f, std::max(0.0f, t));
  const float nx = a.x + t * dx - p.x, ny = a.y + t * dy - p.y;
  return std::sqrt(nx * nx + ny * ny);
}

struct HazardWatch {
  int first = 0, second = 0;   // slots of the link's ends
  std::vector<Interval> seen;  // per frame played so far
  bool near = false;
};

std::vector<HazardWatch> hazardLinks(const Level& level) {
  std::vector<HazardWatch> out;
  for (int i = 0; i < kLevelSlots; ++i) {
    const Particle& p = level.particles[i];
    if (!p.inUse) continue;
    for (int k = 0; k < p.linkCount; ++k) {
      const int j = p.links[k].targetIndex;
      if (p.links[k].type != Hazard || j < 0 || j >= kLevelSlots) continue;
      const auto same = [&](const HazardWatch& w) {
        return (w.first == i && w.second == j) || (w.first == j && w.second == i);
      };
      if (std::none_of(out.begin(), out.end(), same)) out.push_back(HazardWatch{i, j, {}, false});
    }
  }
  return out;
}

// Whether anything the game draws for the exit lies inside the picture.
bool exitOnScreen(const Game& game) {
  static TestBatch<20000> t;
  t.recorder.clearDraws();
  auto copy = std::make_unique<Game>();
  copyGame(game, *copy);
  copy->batch = &t.batch;
  ResetBatch(t.batch);
  DrawGoalDoorway(*copy);
  DrawGoalMarker(*copy);
  for (int32_t d = 0; d < t.recorder.drawCount(); ++d) {
    const FrameVertex* v = t.recorder.verticesOf(d);
    for (int32_t i = 0; i < t.recorder.drawAt(d).storedCount; ++i) {
      float x = 0.0f, y = 0.0f;
      if (viewPosition(game.camera, Vec4(v[i].x, v[i].y, v[i].z, 1.0f), x, y) && std::fabs(x) < 1.0f &&
          std::fabs(y) < 1.0f)
        return true;
    }
  }
  return false;
}

std::string levelLabel(int level) { return level == kLevels ? "end" : "Level" + std::to_string(level); }

// Plays the solution from the start and lists what the player could not
// have read in time.
std::vector<std::string> unreadable(const StartState& start, const std::vector<ScriptSegment>& solution) {
  StartState s;
  copyStartState(start, s);
  std::vector<std::string> problems;
  std::vector<HazardWatch> hazards;
  std::vector<ScriptSegment> script = solution;
  script.push_back(ScriptSegment{kCoastFrames, 0});
  int frame = 0;
  for (const ScriptSegment& segment : script) {
    changeHeldKeys(*s.game, s.loop, s.held, segment.held);
    s.held = segment.held;
    for (int32_t j = 0; j < segment.frames; ++j) {
      frameTurn(*s.game, s.loop);
      if (startWon(s) || !s.game->world.walker.alive) return problems;
      const Game& g = *s.game;
      if (++frame == 1) {
        hazards = hazardLinks(g.world.level);
        if (!exitOnScreen(g)) problems.push_back("neither the exit nor its arrow is on screen at the start");
      }
      for (HazardWatch& w : hazards) {
        const Vec4& a = g.world.level.particles[w.first].position;
        const Vec4& b = g.world.level.particles[w.second].position;
        w.seen.push_back(visiblePart(g.camera, a, b));
        if (w.near) continue;
        float t = 0.0f;
        if (nearestOnSegment(a, b, g.world.body.position, t) > kNearDistance) continue;
        w.near = true;
        const int seenFrames = static_cast<int>(std::count_if(
            w.seen.begin(), w.seen.end() - 1, [t](const Interval& i) { return i.from <= t && t <= i.to; }));
        if (seenFrames >= kSeenFrames) continue;
        char line[200];
        std::snprintf(line, sizeof line,
                      "the red link %d-%d, near (%.2f, %.2f), was in sight %d frames before the body came "
                      "within %.1f of it at frame %d",
                      w.first, w.second, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), seenFrames, kNearDistance,
                      frame);
        problems.push_back(line);
      }
    }
  }
  problems.push_back("the solution did not win");
  return problems;
}

class LevelStartPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    chained_ = new std::vector<StartState>();
    std::string error;
    ASSERT_TRUE(chainedStarts(kLevels, dataDir(), dataDir() + "/levels/solutions", *chained_, error)) << error;
  }
  static void TearDownTestSuite() { delete chained_; }
  static std::vector<StartState>* chained_;
};

std::vector<StartState>* LevelStartPicture::chained_ = nullptr;

// Hazards known to come into sight too late, waiting for their level's
// redesign: a finding that names `what` is expected, and each entry must
// still be found, so that mending one (or a new one appearing) shows.
struct KnownUnreadable {
  int level;
  const char* what;  // a part of the finding, e.g. the link's place
};
// None is known today; list one here when a level knowingly ships with one.
constexpr std::array<KnownUnreadable, 0> kKnownUnreadable{};

TEST_F(LevelStartPicture, ExitAndHazardsAreInSightBeforeTheyMatter) {
  std::vector<bool> found(std::size(kKnownUnreadable), false);
  for (int level = 1; level <= kLevels; ++level) {
    std::vector<ScriptSegment> solution;
    std::string error;
    ASSERT_TRUE(readScriptFile(dataDir() + "/levels/solutions/" + solutionFileName(level), solution, error)) << error;
    StartState alone;
    ASSERT_TRUE(standaloneStart(dataDir() + "/" + levelFileNameOf(level), dataDir(), alone, error)) << error;
    const auto check = [&](const StartState& start, const char* how) {
      for (const std::string& p : unreadable(start, solution)) {
        bool known = false;
        for (size_t k = 0; k < std::size(kKnownUnreadable); ++k) {
          if (kKnownUnreadable[k].level != level || p.find(kKnownUnreadable[k].what) == std::string::npos) continue;
          known = found[k] = true;
        }
        if (!known) ADD_FAILURE() << levelLabel(level) << " " << how << ": " << p;
      }
    };
    check((*chained_)[static_cast<size_t>(level - 1)], "reached through the game");
    check(alone, "played on its own");
  }
  for (size_t k = 0; k < std::size(kKnownUnreadable); ++k)
    EXPECT_TRUE(found[k]) << "Level" << kKnownUnreadable[k].level << " no longer shows '" << kKnownUnreadable[k].what
                          << "' too late: take it off kKnownUnreadable";
}

// The checks themselves, on made-up pictures.
TEST(StartPictureGeometry, ClipsLinksToTheViewAndFindsTheNearestPoint) {
  Camera camera;
  camera.cameraPoint = Vec4(0.0f, 0.0f, -4.0f, 1.0f);  // the view spans -3.8..3.8 in sight
  struct Case {
    Vec4 a, b;
    float from, to;  // from > to: none of it in sight
  };
  const Case cases[] = {
      {Vec4(-1, 0, 0, 1), Vec4(1, 0, 0, 1), 0.0f, 1.0f},    {Vec4(0, 0, 0, 1), Vec4(7.6f, 0, 0, 1), 0.0f, 0.5f},
      {Vec4(-7.6f, 1, 0, 1), Vec4(0, 1, 0, 1), 0.5f, 1.0f}, {Vec4(4.0f, -1, 0, 1), Vec4(4.0f, 1, 0, 1), 1.0f, 0.0f},
      {Vec4(-5, 0, 0, 1), Vec4(5, 0, 0, 1), 0.12f, 0.88f},  {Vec4(0, 5, 0, 1), Vec4(0, -5, 0, 1), 0.12f, 0.88f},
      {Vec4(2, 2, 0, 1), Vec4(2, 2, 0, 1), 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const Interval part = visiblePart(camera, c.a, c.b);
    if (c.from > c.to) {
      EXPECT_GT(part.from, part.to) << c.a.x << "," << c.a.y;
    } else {
      EXPECT_NEAR(part.from, c.from, 1e-5f) << c.a.x << "," << c.a.y;
      EXPECT_NEAR(part.to, c.to, 1e-5f) << c.a.x << "," << c.a.y;
    }
  }
  camera.cameraPoint = Vec4(2.0f, 0.0f, -4.0f, 1.0f);  // the eye moved right: x from -1.8
  const Interval moved = visiblePart(camera, Vec4(-3.8f, 0, 0, 1), Vec4(0.2f, 0, 0, 1));
  EXPECT_NEAR(moved.from, 0.5f, 1e-5f);

  float t = 0.0f;
  EXPECT_NEAR(nearestOnSegment(Vec4(0, 0, 0, 1), Vec4(4, 0, 0, 1), Vec4(1, 0.5f, 0, 1), t), 0.5f, 1e-6f);
  EXPECT_NEAR(t, 0.25f, 1e-6f);
  EXPECT_NEAR(nearestOnSegment(Vec4(0, 0, 0, 1), Vec4(4, 0, 0, 1), Vec4(-3, 4, 0, 1), t), 5.0f, 1e-5f);
  EXPECT_EQ(t, 0.0f);
}

}  // namespace
}  // namespace pw

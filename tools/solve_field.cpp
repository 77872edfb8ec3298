// SPDX-License-Identifier: MIT
#include "solve_field.h"

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "level/level.h"
#include "level/level_sequence.h"

namespace pw {

namespace {

// The grid spans -kBox to kBox on both axes, so with the default cell of 0.05 it has lround(10 /
// 0.05) = 200 cells per side.
constexpr float kBox = 5.0f;
constexpr float kBodyTop = 4.7f;       // the body is clamped to |y| <= 4.7
constexpr float kSolidMargin = 0.36f;  // just inside the body's 0.4 skin
constexpr float kHazardMargin = 0.5f;
// Marks cells that the goal search has not reached. fillUnreached looks for it, and at() turns it
// into 1000.
constexpr float kUnreached = std::numeric_limits<float>::infinity();

// Distance from (px, py) to segment a-b. The point is projected onto the line and t is clamped to
// [0, 1]. A zero-length segment falls back to the distance to a. Example: a=(0,0), b=(2,0),
// p=(3,1) gives t=6/4=1.5, clamped to 1, so the nearest point is (2,0) and the distance is 1.
float segmentDistance(float px, float py, const Vec4& a, const Vec4& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0.0f ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  const float ex = a.x + t * dx - px, ey = a.y + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// The three steps must run in this order: spread reads blocked_, and fillUnreached patches what
// spread left at kUnreached.
DistanceField::DistanceField(const Level& level, float cell, float climbCost)
    : cell_(cell), size_(static_cast<int>(std::lround(2 * kBox / cell))) {
  blocked_.assign(static_cast<size_t>(size_ * size_), 0);
  distance_.assign(static_cast<size_t>(size_ * size_), kUnreached);
  block(level);
  spread(climbCost);
  fillUnreached();
}

void DistanceField::block(const Level& level) {
  for (int iy = 0; iy < size_; ++iy) {
    const float y = -kBox + (iy + 0.5f) * cell_;
    for (int ix = 0; ix < size_; ++ix) {
      const float x = -kBox + (ix + 0.5f) * cell_;
      // Rows whose centre lies more than one cell beyond the body's clamp are blocked outright.
      // With cell 0.05, the centre at y=4.775 is blocked and the one at 4.725 stays open.
      bool hit = y > kBodyTop + cell_ || y < -kBodyTop - cell_;
      for (const Particle& p : level.particles) {
        if (hit) break;
        if (!p.inUse) continue;
        const float ballMargin = p.hazard ? kHazardMargin : kSolidMargin;
        // The ball test applies only to solid particles. A solid particle that is also a hazard
        // uses the wider margin.
        if (p.solid && std::hypot(x - p.position.x, y - p.position.y) < ballMargin) hit = true;
        for (int k = 0; k < p.linkCount && !hit; ++k) {
          const ParticleLink& e = p.links[k];
          // Only Solid and Hazard links block cells. Each of them is treated as the segment from
          // the particle to its target.
          if (e.type != Solid && e.type != Hazard) continue;
          const float margin = e.type == Hazard ? kHazardMargin : kSolidMargin;
          if (segmentDistance(x, y, p.position, e.target->position) < margin) hit = true;
        }
      }
      blocked_[static_cast<size_t>(index(ix, iy))] = hit ? 1 : 0;
    }
  }
}

// Dijkstra from the goal cells; a step that rises (towards the goal's
// opposite: the path is walked backwards, so "rising" is a step from a
// lower cell to this one) costs climbCost times its length.
void DistanceField::spread(float climbCost) {
  using Entry = std::pair<float, int>;
  // A min-heap on (distance, cell index), so the cheapest open cell is settled first.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  for (int iy = 0; iy < size_; ++iy) {
    for (int ix = 0; ix < size_; ++ix) {
      const float x = -kBox + (ix + 0.5f) * cell_, y = -kBox + (iy + 0.5f) * cell_;
      // The seeds are the open cells beyond kGoalX and below kGoalY, all at distance 0.
      if (x > kGoalX && y < kGoalY && !blocked_[static_cast<size_t>(index(ix, iy))]) {
        distance_[static_cast<size_t>(index(ix, iy))] = 0.0f;
        open.push({0.0f, index(ix, iy)});
      }
    }
  }
  static const int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  while (!open.empty()) {
    const auto [d, i] = open.top();
    open.pop();
    // A cell can be pushed more than once. Entries older than its current best distance are
    // skipped here.
    if (d > distance_[static_cast<size_t>(i)]) continue;
    const int ix = i % size_, iy = i / size_;
    for (const auto& s : kSteps) {
      const int nx = ix + s[0], ny = iy + s[1];
      if (nx < 0 || ny < 0 || nx >= size_ || ny >= size_) continue;
      const int n = index(nx, ny);
      // Blocked cells never get a distance here and are left to fillUnreached.
      if (blocked_[static_cast<size_t>(n)]) continue;
      // The body moves from n to i: climbing when i lies above n.
      const float step = cell_ * ((s[0] != 0 && s[1] != 0) ? 1.41421356f : 1.0f);
      // With cell 0.05 and climbCost 3, a straight step up costs 0.15 and a diagonal step up about
      // 0.212. Sideways or downward steps cost 0.05 or about 0.071.
      const float cost = step * (s[1] < 0 ? climbCost : 1.0f);
      if (d + cost < distance_[static_cast<size_t>(n)]) {
        distance_[static_cast<size_t>(n)] = d + cost;
        open.push({d + cost, n});
      }
    }
  }
}

// Blocked and walled-off cells take their nearest reached neighbour's value
// plus a penalty, so the score still points somewhere useful.
void DistanceField::fillUnreached() {
  // Sweeps repeat until a pass fills nothing. Within a pass, a cell filled earlier can already
  // feed its later neighbours. If no cell was reached at all, one pass ends it and every cell
  // stays unreached.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int iy = 0; iy < size_; ++iy) {
      for (int ix = 0; ix < size_; ++ix) {
        float& d = distance_[static_cast<size_t>(index(ix, iy))];
        if (d != kUnreached) continue;
        float best = kUnreached;
        if (ix > 0) best = std::min(best, distance_[static_cast<size_t>(index(ix - 1, iy))]);
        if (ix + 1 < size_) best = std::min(best, distance_[static_cast<size_t>(index(ix + 1, iy))]);
        if (iy > 0) best = std::min(best, distance_[static_cast<size_t>(index(ix, iy - 1))]);
        if (iy + 1 < size_) best = std::min(best, distance_[static_cast<size_t>(index(ix, iy + 1))]);
        if (best != kUnreached) {
          // Each ring adds two cells' length: a cell next to an open 1.0 gets 1.1, and the next
          // one gets 1.2.
          d = best + 2 * cell_;
          changed = true;
        }
      }
    }
  }
}

float DistanceField::at(float x, float y) const {
  // Points outside the box clamp to the edge cells. For example, x=5 gives ix=200, which is
  // clamped to 199.
  int ix = static_cast<int>(std::floor((x + kBox) / cell_));
  int iy = static_cast<int>(std::floor((y + kBox) / cell_));
  ix = ix < 0 ? 0 : (ix >= size_ ? size_ - 1 : ix);
  iy = iy < 0 ? 0 : (iy >= size_ ? size_ - 1 : iy);
  const float d = distance_[static_cast<size_t>(index(ix, iy))];
  // This only happens when no cell in the point's 4-connected region was reached.
  return d == kUnreached ? 1000.0f : d;
}

}  // namespace pw

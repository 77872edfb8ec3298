// SPDX-License-Identifier: MIT
#include "solve_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "game/frame.h"
#include "solve_field.h"

namespace pw {

namespace {

// Key bits, combined as a mask: kA | kW holds A and W together.
constexpr uint8_t kA = 1, kD = 2, kW = 4;
constexpr float kWalkPerFrame = 0.021f;  // the steering push on flat ground
// The number of starts a Node has room for.
constexpr int kMaxStarts = 2;

// Cells of 0.1 in position and 0.01 per frame in velocity and push, and footing.
uint64_t stateKey(const Game& game) {
  const PlayerBody& b = game.world.body;
  // Each value is floored to whole steps and keeps only its low 10 bits, so it wraps every 1024
  // steps. For example, x=-0.05 gives floor(-0.5) = -1, which becomes 1023. Six fields fill bits 0
  // to 59, and footing takes bit 60.
  auto q = [](float v, float step) {
    return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / step)) & 0x3ff);
  };
  return q(b.position.x, 0.1f) | q(b.position.y, 0.1f) << 10 | q(b.velocity.x, 0.01f) << 20 |
         q(b.velocity.y, 0.01f) << 30 | q(b.push.x, 0.01f) << 40 | q(b.push.y, 0.01f) << 50 |
         static_cast<uint64_t>(b.groundTimer > 0) << 60;
}

// One beam entry: a copy of each start's state, which starts have won, the frames played, the
// ranking score, the state-cell key and the script that led here.
struct Node {
  StartState starts[kMaxStarts];
  bool done[kMaxStarts] = {};
  long long frames = 0;
  double score = 0.0;
  uint64_t key = 0;
  std::vector<ScriptSegment> script;
};

// A beam search over copied game states. It keeps references to the starts, options and field, so
// those must outlive it.
class Search {
 public:
  Search(const std::vector<const StartState*>& starts, const SolveOptions& options, const DistanceField& field)
      : starts_(starts), options_(options), field_(field) {
    keySets_ = options.keySets.empty() ? std::vector<uint8_t>{0, kA, kD, kW, kA | kW, kD | kW} : options.keySets;
  }

  // Each round expands every parent with every key set and duration, recycles the old beam and
  // selects the next one. The run stops when the beam empties or the budget runs out. Once a win
  // exists, it also stops after roundsAfterFound rounds in a row bring no shorter win.
  SolveResult run() {
    begin_ = std::chrono::steady_clock::now();
    const auto begin = begin_;
    std::vector<std::unique_ptr<Node>> beam;
    beam.push_back(std::make_unique<Node>());
    for (size_t i = 0; i < starts_.size(); ++i) copyStartState(*starts_[i], beam[0]->starts[i]);
    finish(*beam[0]);
    // The root's cell is marked as reached at frame 0, so no later child in the same cell at frame
    // 0 or more is kept.
    seen_[beam[0]->key] = 0;
    int roundsSinceBest = 0;
    for (int round = 1; !beam.empty(); ++round) {
      const long long bestBefore = result_.found ? result_.frames : -1;
      std::vector<std::unique_ptr<Node>> children;
      for (const auto& parent : beam) {
        for (uint8_t keys : keySets_) {
          for (int32_t k : options_.durations) expand(*parent, keys, k, children);
        }
        // Stopping here leaves the remaining parents unexpanded. The check after select then ends
        // the run.
        if (outOfBudget(begin)) break;
      }
      for (auto& n : beam) recycle(std::move(n));
      beam = select(children);
      if (options_.verbose) report(round, beam, elapsed(begin));
      if (outOfBudget(begin)) break;
      if (result_.found) {
        // A round that shortened the win resets the count. With the default of 8, eight rounds in
        // a row that keep the same frame count stop the search.
        roundsSinceBest = result_.frames == bestBefore ? roundsSinceBest + 1 : 0;
        if (roundsSinceBest >= options_.roundsAfterFound) break;
      }
    }
    result_.seconds = elapsed(begin);
    return result_;
  }

 private:
  static double elapsed(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }

  bool outOfBudget(std::chrono::steady_clock::time_point begin) const {
    return elapsed(begin) > options_.seconds ||
           (options_.frameBudget > 0 && result_.framesSimulated > options_.frameBudget);
  }

  // A pooled node keeps its old contents. expand overwrites the starts and done flags, and finish
  // sets key and score.
  std::unique_ptr<Node> take() {
    if (pool_.empty()) return std::make_unique<Node>();
    std::unique_ptr<Node> n = std::move(pool_.back());
    pool_.pop_back();
    return n;
  }
  void recycle(std::unique_ptr<Node> n) {
    if (n) pool_.push_back(std::move(n));
  }

  // Score and cell from the starts not yet won: the furthest from the goal counts.
  void finish(Node& n) {
    float toGo = 0.0f;
    uint64_t key = 0;
    for (size_t i = 0; i < starts_.size(); ++i) {
      // Keys are mixed in start order, and a won start adds a fixed value in place of its cell.
      key = key * 0x9e3779b97f4a7c15ull + (n.done[i] ? 0x5bd1e995ull : stateKey(*n.starts[i].game));
      if (n.done[i]) continue;
      const Vec4& p = n.starts[i].game->world.body.position;
      toGo = std::max(toGo, field_.at(p.x, p.y));
    }
    n.key = key;
    // The distance is turned into frames of flat walking. For example, toGo 2.1 at weight 1.5
    // gives 2.1 / 0.021 × 1.5 = 150, added to the frames so far.
    n.score = static_cast<double>(n.frames) + options_.weight * toGo / kWalkPerFrame;
  }

  void expand(const Node& parent, uint8_t keys, int32_t k, std::vector<std::unique_ptr<Node>>& children) {
    if (parent.frames + k > options_.maxFrames) return;
    // Even one more frame could not beat the known win.
    if (result_.found && parent.frames + 1 >= result_.frames) return;
    std::unique_ptr<Node> child = take();
    int32_t longest = 0;  // frames until every start has won, or k
    bool allWon = true;
    for (size_t i = 0; i < starts_.size(); ++i) {
      const StartState& from = parent.starts[i];
      // After the closing level's win a new key press would start play again.
      if (parent.done[i] && from.closing && (keys & ~from.held) != 0) return recycle(std::move(child));
      copyStartState(from, child->starts[i]);
      child->done[i] = parent.done[i];
      if (child->done[i]) {
        child->starts[i].held = keys;  // its keys are still pressed and released in the real run
        continue;
      }
      bool wonNow = false, died = false;
      // Plays up to k frames with keys held, reports a win or a death, and returns the frames
      // actually played.
      const int32_t played = playSegment(child->starts[i], keys, k, wonNow, died);
      result_.framesSimulated += played;
      // A death from any start discards the whole child.
      if (died) return recycle(std::move(child));
      child->done[i] = wonNow;
      allWon = allWon && wonNow;
      // A start that won mid-segment counts only the frames up to its win.
      longest = std::max(longest, wonNow ? played : k);
    }
    // Starts that had won before stay counted as won, since the loop skips them before allWon is
    // updated.
    if (allWon) {
      const long long frames = parent.frames + longest;
      if (!result_.found) {
        result_.firstWinSeconds = elapsed(begin_);
        result_.firstWinFramesSimulated = result_.framesSimulated;
      }
      if (!result_.found || frames < result_.frames) {
        result_.found = true;
        result_.frames = frames;
        result_.script = parent.script;
        appendSegment(result_.script, keys, longest);
      }
      // A winning child is recorded in result_ only and never joins the beam.
      return recycle(std::move(child));
    }
    ++result_.statesExpanded;
    child->frames = parent.frames + k;
    child->script = parent.script;
    appendSegment(child->script, keys, k);
    finish(*child);
    children.push_back(std::move(child));
  }

  // The best-scored children, one per state cell, skipping cells reached
  // before at no fewer frames.
  std::vector<std::unique_ptr<Node>> select(std::vector<std::unique_ptr<Node>>& children) {
    // Sorted by ascending score, so the beam keeps the lowest scores.
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a->score < b->score; });
    std::vector<std::unique_ptr<Node>> next;
    for (auto& c : children) {
      const auto seen = seen_.find(c->key);
      // A child is refused when the beam is full, or when its cell was reached before at no more
      // frames. It is also refused when it could not beat the known win. seen_ is kept across
      // rounds and is updated only for kept children.
      const bool kept = static_cast<int>(next.size()) < options_.beam &&
                        (seen == seen_.end() || seen->second > c->frames) &&
                        !(result_.found && c->frames >= result_.frames);
      if (kept) {
        seen_[c->key] = c->frames;
        next.push_back(std::move(c));
      } else {
        recycle(std::move(c));
      }
    }
    return next;
  }

  void report(int round, const std::vector<std::unique_ptr<Node>>& beam, double seconds) const {
    if (beam.empty()) {
      std::fprintf(stderr, "round %d: beam empty\n", round);
      return;
    }
    const Node& best = *beam.front();
    const Vec4& p = best.starts[0].game->world.body.position;
    // The std::to_string temporary lives until the full expression ends, so its c_str() stays
    // valid through the fprintf call.
    std::fprintf(stderr, "round %d %.1fs: beam %zu, best at (%.2f, %.2f) after %lld frames, score %.0f%s\n", round,
                 seconds, beam.size(), p.x, p.y, best.frames, best.score,
                 result_.found ? (" (won in " + std::to_string(result_.frames) + ")").c_str() : "");
  }

  const std::vector<const StartState*>& starts_;
  const SolveOptions& options_;
  const DistanceField& field_;
  std::vector<uint8_t> keySets_;
  std::vector<std::unique_ptr<Node>> pool_;
  // Maps each state cell to the fewest frames at which a kept node reached it.
  std::unordered_map<uint64_t, long long> seen_;
  SolveResult result_;
  std::chrono::steady_clock::time_point begin_;
};

}  // namespace

SolveResult solveLevel(const std::vector<const StartState*>& starts, const SolveOptions& options) {
  // The field is built from the first start's level alone, so starts must not be empty.
  const DistanceField field(starts[0]->game->world.level);
  Search search(starts, options, field);
  return search.run();
}

std::vector<ScriptSegment> trimScript(const std::vector<const StartState*>& starts, std::vector<ScriptSegment> script) {
  // The frame on which the last start wins, or 0.
  auto winsAll = [&](const std::vector<ScriptSegment>& s) {
    long long last = 0;
    for (const StartState* start : starts) {
      // replayWins returning 0 is taken to mean that this start did not win.
      const long long win = replayWins(*start, s);
      if (win == 0) return 0LL;
      last = std::max(last, win);
    }
    return last;
  };
  // Keeps only the first `frames` frames. For example, segments of 10 and 20 cut to 25 give 10 and
  // 15.
  auto cutTo = [](const std::vector<ScriptSegment>& s, long long frames) {
    std::vector<ScriptSegment> out;
    long long total = 0;
    for (const ScriptSegment& seg : s) {
      const long long kept = std::min<long long>(seg.frames, frames - total);
      if (kept <= 0) break;
      appendSegment(out, seg.held, static_cast<int32_t>(kept));
      total += kept;
    }
    return out;
  };
  long long best = winsAll(script);
  // A script that does not win from every start is returned unchanged.
  if (best == 0) return script;
  script = cutTo(script, best);
  bool improved = true;
  while (improved) {
    improved = false;
    // Segments are tried from last to first. For each one, a shorter version is tried that still
    // wins from every start no later than the best frame. The whole pass repeats until nothing is
    // shortened.
    for (size_t i = script.size(); i-- > 0;) {
      // The cut starts at the whole segment and halves each time: 20, 10, 5, 2, 1. Using max(1,
      // ...) still tries a cut of one frame on an empty segment. The i < script.size() check
      // covers a script that a cut has shortened.
      for (int32_t cut = std::max(1, script[i].frames); cut >= 1 && i < script.size(); cut /= 2) {
        std::vector<ScriptSegment> trial;
        for (size_t j = 0; j < script.size(); ++j)
          appendSegment(trial, script[j].held, j == i ? script[j].frames - cut : script[j].frames);
        const long long win = winsAll(trial);
        if (win == 0 || win > best) continue;
        best = win;
        script = cutTo(trial, win);
        improved = true;
        break;
      }
    }
  }
  return script;
}

}  // namespace pw

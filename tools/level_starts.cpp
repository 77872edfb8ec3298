// SPDX-License-Identifier: MIT
#include "level_starts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/frame.h"
#include "game/game_copy.h"
#include "game/held_keys.h"
#include "level/level_sequence.h"
#include "number_argument.h"
#include "render/null_backend.h"
#include "util/regular_file.h"

namespace pw {

namespace {

// Builds starting games for a level and replays input scripts on copies of them. A start is either
// the level loaded alone or the level reached in one continuous game after the title script and
// each earlier level's solution. Each start owns its own Game, and copyStartFields copies it
// through copyGame along with the loop state, held keys and level bookkeeping, so a replay never
// disturbs the start it was given. A level counts as won once the flow's level index leaves the
// start's index or play stops; the replay helpers differ in how they treat deaths and the end of a
// script.
constexpr uint8_t kD = 2;

// Every game made here draws into the one frame batch, which is pointed at a single static
// NullBackend.
VertexBatch& sharedBatch() {
  static NullBackend backend;
  VertexBatch& batch = frameBatch();
  batch.backend = &backend;
  return batch;
}

// A game reading the sequence from dataDirectory; null (with a reason) when
// the folder's path is too long to keep.
std::unique_ptr<Game> newGame(const std::string& dataDirectory, std::string& error) {
  auto game = std::make_unique<Game>();
  game->batch = &sharedBatch();
  // The game is discarded when the path does not fit, and the caller gets null.
  if (!setLevelDirectory(game->world, dataDirectory.c_str())) {
    error = "the data folder's path is longer than " + std::to_string(kPathCapacity - 1) + " bytes";
    return nullptr;
  }
  return game;
}

// A destination game is allocated only when there is none yet, so a reused destination keeps its
// Game and is overwritten in place.
void copyStartFields(const StartState& from, StartState& to) {
  if (!to.game) to.game = std::make_unique<Game>();
  copyGame(*from.game, *to.game);
  to.loop = from.loop;
  to.held = from.held;
  to.levelIndex = from.levelIndex;
  to.closing = from.closing;
}

// Plays a script on a start as the runner plays it: every frame, whatever happens.
void playThrough(StartState& s, const std::vector<ScriptSegment>& script) {
  // Keys go through changeHeldKeys before the new mask is stored, so the game sees the change from
  // the previous set; wins and deaths are not checked.
  for (const ScriptSegment& seg : script) {
    changeHeldKeys(*s.game, s.loop, s.held, seg.held);
    s.held = seg.held;
    for (int32_t j = 0; j < seg.frames; ++j) frameTurn(*s.game, s.loop);
  }
}

}  // namespace

// Either the sequence has moved past the start's index, or play has stopped.
bool startWon(const StartState& s) {
  return s.game->world.flow.levelIndex != s.levelIndex || s.game->world.flow.playing == 0;
}

int32_t playSegment(StartState& s, uint8_t keys, int32_t frames, bool& wonNow, bool& died) {
  changeHeldKeys(*s.game, s.loop, s.held, keys);
  s.held = keys;
  wonNow = died = false;
  // Frames count from 1, so the returned count includes the frame that won or killed; a win is
  // checked before a death on the same frame.
  for (int32_t j = 1; j <= frames; ++j) {
    frameTurn(*s.game, s.loop);
    if (startWon(s)) {
      wonNow = true;
      return j;
    }
    if (!s.game->world.walker.alive) {
      died = true;
      return j;
    }
  }
  return frames;
}

void appendSegment(std::vector<ScriptSegment>& script, uint8_t held, int32_t frames) {
  if (frames <= 0) return;
  // Same keys extend the last segment, e.g. adding 5 frames of mask 2 after {3, 2} gives {8, 2}.
  if (!script.empty() && script.back().held == held) {
    script.back().frames += frames;
  } else {
    script.push_back(ScriptSegment{frames, held});
  }
}

bool readScriptFile(const std::string& path, std::vector<ScriptSegment>& out, std::string& error) {
  // The path is kept in every error, so callers can report which script failed.
  constexpr size_t kMaxScriptBytes = 1 << 20;  // a page of text; a larger file is not a script
  std::string text;
  const FileReadResult read = readRegularFile(path.c_str(), kMaxScriptBytes, text);
  if (!read.ok) {
    error = "cannot read " + path + ": " + read.reason;
    return false;
  }
  std::string reason;
  if (!parseInputScript(text, out, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

// Only the last path component counts; e.g. "data/Level7.lev" gives 7, while "Level.lev" and
// "level7.lev" give 0.
int levelNumberOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name == "end.lev") return kClosingLevel + 1;
  const std::string prefix = "Level", suffix = ".lev";
  // The name must be longer than "Level" plus ".lev", so at least one character is left for
  // digits.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  int n = 0;
  return parseWholeNumber(digits.c_str(), 1, kNumberedLevels, n) ? n : 0;
}

// The closing level is numbered kClosingLevel + 1, the same number levelNumberOf gives end.lev.
std::string solutionFileName(int level) {
  return level == kClosingLevel + 1 ? std::string("end.txt") : "Level" + std::to_string(level) + ".txt";
}

std::vector<ScriptSegment> titleStartScript() { return {ScriptSegment{1, kD}}; }

// The start has a fresh loop state, no keys held and index 0, so startWon fires once the sequence
// leaves index 0 or stops playing.
bool standaloneStart(const std::string& levelPath, const std::string& dataDirectory, StartState& out,
                     std::string& error) {
  out.game = newGame(dataDirectory, error);
  if (!out.game) return false;
  out.loop = LoopState();
  out.held = 0;
  out.levelIndex = 0;
  out.closing = false;
  const LevelFileResult loaded = startPlay(*out.game, levelPath.c_str());
  if (!loaded.ok()) error = loaded.reason;
  return loaded.ok();
}

// Plays a single game straight through: the title script, then the solutions of level 1, 2 and so
// on. Each pass stores the game just before the next level's script, so out[0] is level 1's start
// and out[1] is level 2's.
bool chainedStarts(int lastLevel, const std::string& dataDirectory, const std::string& solutionsDirectory,
                   std::vector<StartState>& out, std::string& error) {
  out.clear();
  out.resize(static_cast<size_t>(std::max(lastLevel, 0)));
  StartState s;
  s.game = newGame(dataDirectory, error);
  if (!s.game) {
    out.clear();
    return false;
  }
  // Pass 0 plays the title script; every later pass n replaces it with the solution of level n.
  std::vector<ScriptSegment> script = titleStartScript();
  for (int n = 0; n < lastLevel; ++n) {
    if (n > 0) {
      script.clear();
      if (!readScriptFile(solutionsDirectory + "/" + solutionFileName(n), script, error)) {
        out.clear();
        return false;
      }
    }
    playThrough(s, script);
    // A solution may end on the frame that crosses the goal: the joined
    // script then registers the win on the next solution's first frame.
    const GameWorld& world = s.game->world;
    // With n = 3, for example, the index may still read 2 here; the check accepts that only when
    // the walker is alive past kGoalX and below kGoalY.
    const bool winsNextFrame = world.flow.levelIndex == n - 1 && world.walker.alive && world.body.position.x > kGoalX &&
                               world.body.position.y < kGoalY;
    if (world.flow.playing == 0 || (world.flow.levelIndex != n && !winsNextFrame)) {
      error = n == 0 ? std::string("the title screen did not start play")
                     : "the solution of level " + std::to_string(n) +
                           " no longer wins when the whole game is played; solve it again";
      out.clear();  // the later starts were never reached: callers must not play them
      return false;
    }
    // levelIndex is the index the next script must leave, and closing marks the start whose level
    // is end.lev.
    s.levelIndex = n;
    s.closing = n + 1 == kClosingLevel + 1;
    copyStartFields(s, out[static_cast<size_t>(n)]);
  }
  return true;
}

bool chainedStart(int level, const std::string& dataDirectory, const std::string& solutionsDirectory, StartState& out,
                  std::string& error) {
  if (level < 1) {
    error = "no level before the first";
    return false;
  }
  std::vector<StartState> starts;
  // Level 3, for instance, plays the title script and the solutions of levels 1 and 2, then keeps
  // the last start.
  if (!chainedStarts(level, dataDirectory, solutionsDirectory, starts, error)) return false;
  copyStartFields(starts.back(), out);
  return true;
}

void copyStartState(const StartState& from, StartState& to) { copyStartFields(from, to); }

bool playOpening(const std::string& path, StartState& start, std::vector<ScriptSegment>& opening, std::string& error) {
  opening.clear();
  if (!readScriptFile(path, opening, error)) return false;
  playThrough(start, opening);
  return true;
}

long long replayWins(const StartState& start, const std::vector<ScriptSegment>& script) {
  StartState s;
  copyStartFields(start, s);
  long long frame = 0, win = 0;
  for (const ScriptSegment& seg : script) {
    // A segment is played in pieces because playSegment returns early on a win; after the win the
    // rest of the segment still plays.
    for (int32_t left = seg.frames; left > 0;) {
      bool wonNow = false, died = false;
      const int32_t played = playSegment(s, seg.held, left, wonNow, died);
      frame += played;
      left -= played;
      // A death before the first win makes the script a loss; deaths after the win are ignored.
      if (died && win == 0) return 0;
      if (wonNow && win == 0) {
        win = frame;
        // Later frames are judged against the next level, so a later departure does not count as
        // the first win again.
        s.levelIndex = s.game->world.flow.levelIndex;  // what follows plays on in the next level
      }
    }
  }
  // For the closing level a win is dropped if play is running again once the script has ended.
  if (win != 0 && start.closing && s.game->world.flow.playing != 0) return 0;
  return win;
}

std::string formatScript(const std::vector<ScriptSegment>& script) {
  std::string text;
  for (const ScriptSegment& s : script) {
    std::string keys;
    // Bit k of the mask adds kScriptKeys[k], in bit order; a mask with none of the first
    // kScriptKeyCount bits set is written "-".
    for (int k = 0; k < kScriptKeyCount; ++k)
      if (s.held & (1u << k)) keys += kScriptKeys[k];
    text += std::to_string(s.frames) + " " + (keys.empty() ? "-" : keys) + "\n";
  }
  return text;
}

std::string levelFileNameOf(int level) {
  return level == kClosingLevel + 1 ? std::string("end.lev") : "Level" + std::to_string(level) + ".lev";
}

// Deaths are not inspected here, unlike in replayWins, so play goes on through them until a win or
// until frames frames have passed.
long long firstWinFrame(const StartState& start, const std::vector<ScriptSegment>& script, long long frames) {
  StartState s;
  copyStartFields(start, s);
  long long frame = 0;
  size_t segment = 0;
  int32_t left = 0;
  while (frame < frames) {
    // Zero-frame segments are skipped, and the next segment's keys are set before the frame that
    // uses them.
    while (left == 0 && segment < script.size()) {
      changeHeldKeys(*s.game, s.loop, s.held, script[segment].held);
      s.held = script[segment].held;
      left = script[segment].frames;
      ++segment;
    }
    // Runs only on the first frame after the script ends, since held is zero from then on.
    if (left == 0 && s.held != 0) {  // the script has ended: let go of everything
      changeHeldKeys(*s.game, s.loop, s.held, 0);
      s.held = 0;
    }
    if (left > 0) --left;
    frameTurn(*s.game, s.loop);
    ++frame;
    if (startWon(s)) return frame;
  }
  return 0;
}

}  // namespace pw

// SPDX-License-Identifier: MIT
// plenkwise-sim: plays the real frame sequencer without a window.
//   plenkwise-sim [--level FILE | --from N] [--input SCRIPT] [--frames N] [--particles] [--cues] [--data DIR]
// --level plays one file on its own: a death restarts it, a win counts up
// `level` and plays it again. --from plays the game's own sequence from its
// level N (21: the closing level), as reached through the game. Neither
// starts on the title screen. Prints one line of state after every frame;
// with --cues, a line before it for each sound cue of the frame. It keeps no
// saved progress: it never reads or writes the player's progress file (the
// game's progress pointer stays null).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/frame.h"
#include "game/game.h"
#include "game/input_script.h"
#include "game/main_loop.h"
#include "game/script_player.h"
#include "level/level_sequence.h"
#include "number_argument.h"
#include "render/null_backend.h"
#include "tool_output.h"
#include "util/display_text.h"
#include "util/regular_file.h"

namespace {

// About 19 days of play at 60 frames a second: more is a mistake, not a run.
constexpr long long kMaxFrames = 100'000'000;
// An input script is a page of text; a larger file is not one.
constexpr size_t kMaxScriptBytes = 1 << 20;

struct Options {
  const char* level = nullptr;
  int from = 0;  // 1-based level of the sequence; 0: none
  const char* input = nullptr;
  long long frames = -1;
  bool particles = false;
  bool cues = false;
  const char* data = nullptr;
};

int usage() {
  std::fprintf(stderr,
               "usage: plenkwise-sim [--level FILE | --from N] [--input SCRIPT] [--frames N] [--particles] [--cues] "
               "[--data DIR]\n"
               "       (N: 0..%lld frames)\n",
               kMaxFrames);
  return 2;
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--particles") == 0) {
      options.particles = true;
    } else if (std::strcmp(arg, "--cues") == 0) {
      options.cues = true;
    } else if (std::strcmp(arg, "--level") == 0 && hasValue) {
      options.level = argv[++i];
    } else if (std::strcmp(arg, "--input") == 0 && hasValue) {
      options.input = argv[++i];
    } else if (std::strcmp(arg, "--data") == 0 && hasValue) {
      options.data = argv[++i];
    } else if (std::strcmp(arg, "--from") == 0 && hasValue) {
      if (!pw::parseWholeNumber(argv[++i], 1, pw::kClosingLevel + 1, options.from)) return false;
    } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
      if (!pw::parseWholeNumber(argv[++i], 0LL, kMaxFrames, options.frames)) return false;
    } else {
      return false;
    }
  }
  return options.level == nullptr || options.from == 0;
}

bool readScript(const char* path, std::vector<pw::ScriptSegment>& segments) {
  std::string text;
  const pw::FileReadResult read = pw::readRegularFile(path, kMaxScriptBytes, text);
  std::string error;
  if (!read.ok || !pw::parseInputScript(text, segments, error)) {
    std::fprintf(stderr, "plenkwise-sim: input script %s: %s\n", pw::printableText(path).c_str(),
                 pw::printableText(read.ok ? error : read.reason).c_str());
    return false;
  }
  return true;
}

void printFrame(const pw::Game& game, long long n, bool particles) {
  const pw::GameWorld& w = game.world;
  std::printf("frame=%lld level=%d playing=%d alive=%d x=%.9g y=%.9g vx=%.9g vy=%.9g ground=%d tilt=%.9g\n", n,
              w.flow.levelIndex, w.flow.playing ? 1 : 0, w.walker.alive ? 1 : 0, w.body.position.x, w.body.position.y,
              w.body.velocity.x, w.body.velocity.y, w.body.groundTimer, w.walker.body.tilt);
  if (!particles) return;
  for (const pw::Particle& p : w.level.particles) {
    if (p.inUse) std::printf("p %d %.9g %.9g\n", p.slot, p.position.x, p.position.y);
  }
}

void printCues(const pw::Game& game, long long n) {
  for (int32_t i = 0; i < game.sounds.count; ++i)
    std::printf("cue frame=%lld %s\n", n, pw::soundCueName(game.sounds.cues[i]));
}

int run(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) return usage();

  std::vector<pw::ScriptSegment> script;
  if (options.input != nullptr && !readScript(options.input, script)) return 1;
  long long frames = options.frames;
  if (frames < 0) {
    frames = 0;
    for (const pw::ScriptSegment& s : script) frames += s.frames;
    if (frames > kMaxFrames) {
      std::fprintf(stderr, "plenkwise-sim: the script runs %lld frames, more than %lld\n", frames, kMaxFrames);
      return 1;
    }
  }

  static pw::NullBackend backend;
  pw::VertexBatch& batch = pw::frameBatch();
  batch.backend = &backend;
  auto game = std::make_unique<pw::Game>();
  game->batch = &batch;
  if (options.data != nullptr && !pw::setLevelDirectory(game->world, options.data)) {
    std::fprintf(stderr, "plenkwise-sim: --data: the folder's path is longer than %zu bytes\n",
                 sizeof game->world.levelDirectory - 1);
    return 1;
  }
  pw::LoopState loop;

  if (options.level != nullptr || options.from != 0) {
    const pw::LevelFileResult result =
        options.level != nullptr ? pw::startPlay(*game, options.level) : pw::startPlayAtLevel(*game, options.from - 1);
    if (!result.ok()) {
      std::fprintf(stderr, "plenkwise-sim: %s\n", pw::printableText(result.reason).c_str());
      return 1;
    }
  }

  pw::ScriptPlayer player(std::move(script));
  // Output that can no longer be written ends the run.
  for (long long n = 1; n <= frames && !loop.quit && pw::standardOutputHealthy(); ++n) {
    player.beforeFrame(*game, loop);
    const pw::LevelFileResult result = pw::frameTurn(*game, loop);
    if (!result.ok()) std::fprintf(stderr, "plenkwise-sim: warning: %s\n", pw::printableText(result.reason).c_str());
    if (options.cues) printCues(*game, n);
    printFrame(*game, n, options.particles);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return pw::finishStandardOutput("plenkwise-sim", run(argc, argv)); }

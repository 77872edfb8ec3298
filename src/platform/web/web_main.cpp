// SPDX-License-Identifier: MIT
// plenkwise in the browser: the desktop's start-up and loop turns, driven by
// the page's animation frames instead of a blocking loop. The game steps 60
// times a second by the clock whatever the browser's frame rate, as many
// steps in one animation frame as have come due.
//   plenkwise [--input SCRIPT]   (the page passes the arguments)
// --input plays an input script from the first frame, as plenkwise-sim does.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/input_script.h"
#include "game/script_player.h"
#include "platform/sdl/sdl_frame_pacer.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_loop.h"
#include "platform/web/web_file_chooser.h"
#include "platform/web/web_game_state.h"
#include "platform/web/web_storage.h"
#include "util/regular_file.h"

#ifndef PLENKWISE_LEVEL_SEQUENCE_MODE
#define PLENKWISE_LEVEL_SEQUENCE_MODE 1
#endif

namespace {

constexpr uint64_t kNsPerSecond = 1000000000;
constexpr uint64_t kFramesPerSecond = 60;
// After a stall (a hidden tab, a slow machine) the game goes on from where
// it was instead of racing through the frames it missed.
constexpr int kMostFramesPerTurn = 4;
constexpr size_t kMaxScriptBytes = 1 << 20;

struct WebRun {
  pw::RunningGame* game = nullptr;
  pw::WebFileChooser chooser;
  std::unique_ptr<pw::ScriptPlayer> script;
  uint64_t startNs = 0;
  uint64_t frames = 0;  // stepped since startNs
};

uint64_t dueNs(const WebRun& run) { return run.startNs + run.frames * kNsPerSecond / kFramesPerSecond; }

void turn(void* context) {
  WebRun& run = *static_cast<WebRun*>(context);
  pw::SdlLoop& loop = pw::gameLoop(*run.game);
  while (loop.eventTurn()) {
  }
  const uint64_t now = pw::monotonicNs();
  int stepped = 0;
  while (dueNs(run) <= now && stepped < kMostFramesPerTurn && !loop.quit()) {
    loop.frameTurn();
    pw::noteFrameStepped();
    ++run.frames;
    ++stepped;
  }
  if (dueNs(run) <= now) {
    run.startNs = now;
    run.frames = 0;
  }
  if (stepped > 0) {
    loop.present();
    // When the first picture (the title) was shown, for the page's timing.
    EM_ASM(if (!Module.firstFrameAt) Module.firstFrameAt = performance.now(););
  }
  pw::syncPlayerStorageIfChanged();
  pw::Game& game = pw::gameOf(*run.game);
  if (game.world.flow.levelSequenceMode == 0) run.chooser.deliverSavedFile(game.editor.file.path);
  if (!loop.quit()) return;
  emscripten_cancel_main_loop();
  pw::finishGame(run.game);
  pw::forgetWebGame();
  EM_ASM(if (Module.onGameEnded) Module.onGameEnded(););
}

// The script named by --input, or null (with a reason on stderr) when there
// is none or it cannot be read.
std::unique_ptr<pw::ScriptPlayer> scriptFromArguments(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--input") != 0) return nullptr;
  std::string text;
  const pw::FileReadResult read = pw::readRegularFile(argv[2], kMaxScriptBytes, text);
  std::vector<pw::ScriptSegment> segments;
  std::string error = read.reason;
  if (!read.ok || !pw::parseInputScript(text, segments, error)) {
    std::fprintf(stderr, "plenkwise: input script %s: %s\n", argv[2], error.c_str());
    return nullptr;
  }
  return std::make_unique<pw::ScriptPlayer>(std::move(segments));
}

}  // namespace

int main(int argc, char** argv) {
  // Emscripten starts with a umask of 0777: every file saved would be
  // created unreadable, and the next read of the player's files would fail.
  ::umask(022);
  int status = 1;
  static WebRun run;
  run.game = pw::startGame(PLENKWISE_LEVEL_SEQUENCE_MODE, status, &run.chooser);
  if (run.game == nullptr) return status;
  pw::rememberWebGame(*run.game, run.chooser);
  run.script = scriptFromArguments(argc, argv);
  if (run.script != nullptr) pw::gameLoop(*run.game).playScript(run.script.get());
  run.startNs = pw::monotonicNs();
  emscripten_set_main_loop_arg(turn, &run, 0, 1);
  return 0;
}

// plenkwise in the browser: the desktop's start-up and loop turns, driven by
// the page's animation frames instead of a blocking loop. The game steps 60
// times a second by the clock whatever the browser's frame rate, as many
// steps in one animation frame as have come due.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>

#include "platform/sdl/sdl_frame_pacer.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_loop.h"
#include "platform/web/web_storage.h"

#ifndef PLENKWISE_LEVEL_SEQUENCE_MODE
#define PLENKWISE_LEVEL_SEQUENCE_MODE 1
#endif

namespace {

constexpr uint64_t kNsPerSecond = 1000000000;
constexpr uint64_t kFramesPerSecond = 60;
// After a stall (a hidden tab, a slow machine) the game goes on from where
// it was instead of racing through the frames it missed.
constexpr int kMostFramesPerTurn = 4;

struct WebRun {
  pw::RunningGame* game = nullptr;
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
    ++run.frames;
    ++stepped;
  }
  if (dueNs(run) <= now) {
    run.startNs = now;
    run.frames = 0;
  }
  if (stepped > 0) loop.present();
  pw::syncPlayerStorageIfChanged();
  if (!loop.quit()) return;
  emscripten_cancel_main_loop();
  pw::finishGame(run.game);
  EM_ASM(if (Module.onGameEnded) Module.onGameEnded(););
}

}  // namespace

int main() {
  // Emscripten starts with a umask of 0777: every file saved would be
  // created unreadable, and the next read of the player's files would fail.
  ::umask(022);
  int status = 1;
  static WebRun run;
  run.game = pw::startGame(PLENKWISE_LEVEL_SEQUENCE_MODE, status);
  if (run.game == nullptr) return status;
  run.startNs = pw::monotonicNs();
  emscripten_set_main_loop_arg(turn, &run, 0, 1);
  return 0;
}

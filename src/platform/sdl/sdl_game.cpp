// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_game.h"

#include <SDL.h>
#include <pthread.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "editor/recovery_copy.h"
#include "game/game.h"
#include "game/level_folder.h"
#include "platform/desktop/desktop_file_chooser.h"
#include "platform/desktop/termination_signal.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/renderer_media.h"
#include "platform/sdl/sdl_dialog_pause.h"
#include "platform/sdl/sdl_frame_pacer.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_loop.h"
#include "platform/sdl/sdl_player_files.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_window.h"
#include "render/vertex_batch.h"

namespace pw {

namespace {

// A start that cannot go on is said once on stderr and, where there is a
// display, in a message box, before the process ends with a failure status.
int refuseStart(const std::string& reason, SDL_Window* window) {
  std::fprintf(stderr, "plenkwise: %s\n", reason.c_str());
  // SDL turns SIGTERM and SIGINT into a quit event that the box never reads:
  // while it is up, they end the process as they would any other. SDL shows
  // the box from a child process of its own, which must not outlive us.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
#ifdef __linux__
  pthread_atfork(nullptr, nullptr, [] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
  // The never-shown game window owns the box, so it is the X11 one.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Plenkwise", ("Plenkwise cannot start:\n" + reason).c_str(), window);
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  releaseJoystick();
  stopSound();
  SDL_Quit();
  return 1;
}

void sayNote(const RecoveryNote& note) {
  if (!note.text.empty()) std::fprintf(stderr, "plenkwise: %s\n", note.text.c_str());
}

// The editor's start: SIGTERM is watched from here on, and a copy of
// unsaved changes kept by the last run is offered.
RecoveryOffer startEditing(Game& game, FileChooser& chooser) {
  if (!installTerminationHandler()) {
    std::fprintf(stderr, "plenkwise: cannot watch for SIGTERM: %s\n", std::strerror(errno));
  }
  const RecoveryOffer offer = offerRecoveryCopy(game.world.level, game.editor, &chooser);
  sayNote(offer.note);
  return offer;
}

// The editor's end. Ended by SIGTERM with unsaved changes, it keeps a copy
// of them; otherwise a restored copy may be done with. The exit status: 1
// when unsaved changes could not be kept.
int endEditing(Game& game, const RecoveryOffer& offer) {
  if (terminationRequested() && hasUnsavedChanges(game.editor)) {
    const RecoveryNote note = keepRecoveryCopy(game.world.level, game.editor);
    sayNote(note);
    return note.ok ? 0 : 1;
  }
  if (!settleRestoredCopy(game.editor, offer)) {
    std::fprintf(stderr, "plenkwise: cannot delete the restored copy of unsaved changes: %s\n", std::strerror(errno));
  }
  return 0;
}

}  // namespace

// Everything the loop needs, made at start-up and kept for the whole run.
struct RunningGame {
  std::unique_ptr<Game> game = std::make_unique<Game>();
  SDL_Window* window = nullptr;
  PlayerFiles files;
  std::unique_ptr<DialogPause> pause;
  DesktopFileChooser fileChooser;
  std::unique_ptr<WindowKeeper> keeper;
  std::unique_ptr<SdlLoop> loop;
  RecoveryOffer offer;  // the editor's: a copy of unsaved changes from the last run
};

RunningGame* startGame(int32_t levelSequenceMode, int& status, FileChooser* chooser) {
  status = 1;
  // Robot, player body and level exist before the window, for the whole run.
  auto run = std::make_unique<RunningGame>();
  Game& game = *run->game;
  game.world.flow.levelSequenceMode = levelSequenceMode;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "plenkwise: cannot open a window: %s\n", SDL_GetError());
    return nullptr;
  }
  RequestRendererContext();
  // The pictures are read and decoded while the window and the context are made.
  RendererMediaPreload media;
  bool settingsSaving = true;
  const Settings settings = loadSettings(settingsPath(), &settingsSaving);
  SDL_Window* window = createGameWindow(settings);
  if (window == nullptr) {
    status = refuseStart(std::string("cannot open a window: ") + SDL_GetError(), nullptr);
    return nullptr;
  }
  run->window = window;
  run->files.load(game, settings, settingsSaving);
  game.world.level.reset();
  std::string failure;
  // The editor opens level files through its dialogs only.
  if (levelSequenceMode != 0 && !prepareLevelFolder(game.world, failure)) {
    status = refuseStart(failure, window);
    return nullptr;
  }
  initJoystick();
  startSoundInBackground(run->files.muted());
  const Status renderer = InitRenderer(window, failure, &media);
  if (!succeeded(renderer)) {
    status = refuseStart(failure, window);
    return nullptr;
  }

  VertexBatch& batch = frameBatch();
  batch.backend = RendererBackend();
  game.batch = &batch;
  run->pause = std::make_unique<DialogPause>(window);
  run->fileChooser.setIdle(&DialogPause::whileOpen, run->pause.get());
  game.fileChooser = chooser != nullptr ? chooser : &run->fileChooser;
  run->keeper = std::make_unique<WindowKeeper>(window, settings);
  run->loop = std::make_unique<SdlLoop>(game, window, *run->pause, run->files, *run->keeper);
  if (levelSequenceMode == 0) run->offer = startEditing(game, *game.fileChooser);
  SDL_ShowWindow(window);
  status = 0;
  return run.release();
}

SdlLoop& gameLoop(RunningGame& run) { return *run.loop; }

Game& gameOf(RunningGame& run) { return *run.game; }

int finishGame(RunningGame* ending) {
  std::unique_ptr<RunningGame> run(ending);
  run->keeper->remember();
  const bool editing = run->game->world.flow.levelSequenceMode == 0;
  const int status = editing ? endEditing(*run->game, run->offer) : 0;
  run->pause->release();
  frameBatch().backend = nullptr;
  ReleaseRenderer();
  releaseJoystick();
  stopSound();
  SDL_DestroyWindow(run->window);
  run.reset();
  SDL_Quit();
  return status;
}

int runGame(int32_t levelSequenceMode) {
  int status = 1;
  RunningGame* run = startGame(levelSequenceMode, status);
  if (run == nullptr) return status;
  SdlLoop& loop = gameLoop(*run);
  FramePacer pacer;
  pacer.start(run->window);
  while (!loop.quit() && !terminationRequested()) {
    if (loop.eventTurn()) continue;
    loop.frameTurn();
    loop.present();
    pacer.afterPresent();
  }
  return finishGame(run);
}

}  // namespace pw

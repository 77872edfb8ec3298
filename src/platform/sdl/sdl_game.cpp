#include "platform/sdl/sdl_game.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "editor/recovery_copy.h"
#include "game/game.h"
#include "game/level_folder.h"
#include "game/main_loop.h"
#include "game/window_title.h"
#include "platform/desktop/desktop_file_chooser.h"
#include "platform/desktop/termination_signal.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/renderer_media.h"
#include "platform/sdl/sdl_dialog_pause.h"
#include "platform/sdl/sdl_frame_pacer.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_joystick.h"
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
  pthread_atfork(nullptr, nullptr, [] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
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

ClientSize clientSize(SDL_Window* window) {
  ClientSize size;
  SDL_GetWindowSize(window, &size.width, &size.height);
  return size;
}

// What follows a frame beside the picture: its sounds, and the player's files.
void afterFrame(Game& game, LoopState& loop, PlayerFiles& files) {
  playSoundCues(game.sounds);
  game.sounds.clear();
  files.afterTurn(game, loop);
}

// The mouse mapping and the picture follow the window's new size.
void followWindowSize(SDL_Window* window, LoopState& loop) {
  loop.client = clientSize(window);
  std::string failure;
  if (!FollowDrawableSize(window, failure)) std::fprintf(stderr, "plenkwise: %s\n", failure.c_str());
}

// Vertices past the batch's room are dropped, never written; said on stderr,
// at most every five seconds while it goes on.
void reportDroppedVertices(const VertexBatch& batch, int64_t& told, Uint32& toldAt) {
  if (batch.droppedVertices == told || (toldAt != 0 && SDL_GetTicks() - toldAt < 5000)) return;
  std::fprintf(stderr, "plenkwise: the vertex batch is full: %lld vertices dropped so far (room for %d)\n",
               static_cast<long long>(batch.droppedVertices), batch.capacity);
  told = batch.droppedVertices;
  toldAt = SDL_GetTicks() | 1;
}

void runLoop(Game& game, SDL_Window* window, DialogPause& pause, PlayerFiles& files, WindowKeeper& keeper) {
  const bool editing = game.world.flow.levelSequenceMode == 0;
  LoopState loop;
  loop.client = clientSize(window);
  FramePacer pacer;
  pacer.start(window);
  char shownTitle[kWindowTitleCapacity] = "Plenkwise";
  int64_t droppedTold = 0;
  Uint32 droppedToldAt = 0;
  while (!loop.quit && !terminationRequested()) {
    pollJoystick(game.joystick);
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
      handleJoystickDevice(event, game.joystick);
      if (keeper.handleEvent(event)) continue;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        followWindowSize(window, loop);
      }
      eventTurn(game, loop, toInputEvent(event));
      files.afterTurn(game, loop);
      continue;
    }
    const LevelFileResult loads = frameTurn(game, loop);
    if (!loads.ok()) std::fprintf(stderr, "plenkwise: %s\n", loads.reason);
    afterFrame(game, loop, files);
    reportDroppedVertices(*game.batch, droppedTold, droppedToldAt);
    // A frame that waited for a dialog is half-drawn: the window goes on
    // showing the last picture until the next frame.
    if (!pause.takePaused()) {
      if (editing) pause.keepPicture();
      SDL_GL_SwapWindow(window);
    }
    // The editor names its file and its messages in the title.
    char title[kWindowTitleCapacity];
    composeWindowTitle(game, title, sizeof title);
    if (std::strcmp(title, shownTitle) != 0) {
      SDL_SetWindowTitle(window, title);
      std::memcpy(shownTitle, title, sizeof title);
    }
    pacer.afterPresent();
  }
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

int runGame(int32_t levelSequenceMode) {
  // Robot, player body and level exist before the window, for the whole run.
  auto game = std::make_unique<Game>();
  game->world.flow.levelSequenceMode = levelSequenceMode;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "plenkwise: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  RequestRendererContext();
  // The pictures are read and decoded while the window and the context are made.
  RendererMediaPreload media;
  const Settings settings = loadSettings(settingsPath());
  SDL_Window* window = createGameWindow(settings);
  if (window == nullptr) return refuseStart(std::string("cannot open a window: ") + SDL_GetError(), nullptr);

  PlayerFiles files;
  files.load(*game);
  game->world.level.reset();
  std::string failure;
  // The editor opens level files through its dialogs only.
  if (levelSequenceMode != 0 && !prepareLevelFolder(game->world, failure)) return refuseStart(failure, window);
  initJoystick();
  startSoundInBackground(files.muted());
  const Status renderer = InitRenderer(window, failure, &media);
  if (!succeeded(renderer)) return refuseStart(failure, window);

  VertexBatch& batch = frameBatch();
  batch.backend = RendererBackend();
  game->batch = &batch;
  DialogPause pause(window);
  DesktopFileChooser fileChooser;
  fileChooser.setIdle(&DialogPause::whileOpen, &pause);
  game->fileChooser = &fileChooser;
  WindowKeeper keeper(window, settings);
  const bool editing = levelSequenceMode == 0;
  const RecoveryOffer offer = editing ? startEditing(*game, fileChooser) : RecoveryOffer{};
  SDL_ShowWindow(window);
  runLoop(*game, window, pause, files, keeper);
  keeper.remember();
  const int status = editing ? endEditing(*game, offer) : 0;

  pause.release();
  batch.backend = nullptr;
  ReleaseRenderer();
  releaseJoystick();
  stopSound();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}

}  // namespace pw

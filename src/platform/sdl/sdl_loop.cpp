// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_loop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/game.h"
#include "game/script_player.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_dialog_pause.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_player_files.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_window.h"
#include "render/vertex_batch.h"

namespace pw {

namespace {

ClientSize clientSize(SDL_Window* window) {
  ClientSize size;
  SDL_GetWindowSize(window, &size.width, &size.height);
  return size;
}

}  // namespace

SdlLoop::SdlLoop(Game& game, SDL_Window* window, DialogPause& pause, PlayerFiles& files, WindowKeeper& keeper)
    : game_(game), window_(window), pause_(pause), files_(files), keeper_(keeper) {
  loop_.client = clientSize(window);
}

bool SdlLoop::eventTurn() {
  pollJoystick(game_.joystick);
  SDL_Event event;
  if (!SDL_PollEvent(&event)) return false;
  handleJoystickDevice(event, game_.joystick);
  if (keeper_.handleEvent(event)) return true;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) followWindowSize();
  pw::eventTurn(game_, loop_, toInputEvent(event));
  files_.afterTurn(game_, loop_);
  return true;
}

void SdlLoop::frameTurn() {
  if (script_ != nullptr) script_->beforeFrame(game_, loop_);
  const LevelFileResult loads = pw::frameTurn(game_, loop_);
  if (!loads.ok()) std::fprintf(stderr, "plenkwise: %s\n", loads.reason);
  playSoundCues(game_.sounds);
  game_.sounds.clear();
  files_.afterTurn(game_, loop_);
  reportDroppedVertices();
}

void SdlLoop::present() {
  // A frame that waited for a dialog is half-drawn: the window goes on
  // showing the last picture until the next frame.
  if (!pause_.takePaused()) {
    if (game_.world.flow.levelSequenceMode == 0) pause_.keepPicture();
    SDL_GL_SwapWindow(window_);
  }
  showTitle();
}

// The mouse mapping and the picture follow the window's new size.
void SdlLoop::followWindowSize() {
  loop_.client = clientSize(window_);
  std::string failure;
  if (!FollowDrawableSize(window_, failure)) std::fprintf(stderr, "plenkwise: %s\n", failure.c_str());
}

// Vertices past the batch's room are dropped, never written; said on stderr,
// at most every five seconds while it goes on.
void SdlLoop::reportDroppedVertices() {
  const VertexBatch& batch = *game_.batch;
  if (batch.droppedVertices == droppedTold_ || (droppedToldAt_ != 0 && SDL_GetTicks() - droppedToldAt_ < 5000)) return;
  std::fprintf(stderr, "plenkwise: the vertex batch is full: %lld vertices dropped so far (room for %d)\n",
               static_cast<long long>(batch.droppedVertices), batch.capacity);
  droppedTold_ = batch.droppedVertices;
  droppedToldAt_ = SDL_GetTicks() | 1;
}

// The editor names its file and its messages in the title.
void SdlLoop::showTitle() {
  char title[kWindowTitleCapacity];
  composeWindowTitle(game_, title, sizeof title);
  if (std::strcmp(title, shownTitle_) == 0) return;
  SDL_SetWindowTitle(window_, title);
  std::memcpy(shownTitle_, title, sizeof title);
}

}  // namespace pw

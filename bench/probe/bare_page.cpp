// SPDX-License-Identifier: MIT
// The least a browser game can do before its first frame: the browser
// build's SDL2 with a WebGL2 context like the game's, cleared and presented
// on every animation frame, on the same page. The yardstick for the game's
// time to its title in the browser (tests/web/browser_test.js).

#include <SDL.h>
#include <emscripten.h>

#include <GLES3/gl3.h>

namespace {

SDL_Window* g_window = nullptr;

void frame() {
  glClearColor(0.3f, 0.3f, 0.35f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(g_window);
  EM_ASM(if (!Module.firstFrameAt) Module.firstFrameAt = performance.now(););
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  g_window = SDL_CreateWindow("bare page", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (g_window == nullptr || SDL_GL_CreateContext(g_window) == nullptr) return 1;
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}

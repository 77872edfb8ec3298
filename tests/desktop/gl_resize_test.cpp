// SPDX-License-Identifier: MIT
// Fifty resizes of the window: the picture's area and the screen effect's
// target follow the drawable, and the number of OpenGL objects stays where it
// was (the target takes a new store, never new objects). Every frame uploads
// its vertices once.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "game/frame.h"
#include "game/game.h"
#include "input/picture_area.h"
#include "platform/gl/gl_backend.h"
#include "platform/gl/gl_last_picture.h"
#include "platform/gl/gl_renderer.h"

namespace pw {
namespace {

// Names in use of every kind the renderer makes; Mesa hands out small names.
int glObjectCount() {
  int count = 0;
  for (GLuint name = 1; name < 4096; ++name) {
    count += glIsTexture(name) + glIsFramebuffer(name) + glIsBuffer(name) + glIsVertexArray(name) + glIsProgram(name) +
             glIsShader(name) + glIsRenderbuffer(name);
  }
  return count;
}

TEST(GlResize, FiftyResizesKeepTheObjectCount) {
  ASSERT_EQ(chdir(PLENKWISE_SOURCE_DIR "/data"), 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  RequestRendererContext();
  SDL_Window* window = SDL_CreateWindow("Plenkwise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  std::string failure;
  ASSERT_EQ(InitRenderer(window, failure), kOk) << failure;
  SDL_ShowWindow(window);

  std::vector<FrameVertex> storage(kBatchCapacity);
  VertexBatch batch;
  batch.vertices = storage.data();
  batch.capacity = kBatchCapacity;
  batch.backend = RendererBackend();
  auto game = std::make_unique<Game>();
  game->batch = &batch;
  LastPicture picture;  // the editor keeps one, at the drawable's size

  auto frame = [&] {
    runFrame(*game);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    picture.keep(width, height);
    SDL_GL_SwapWindow(window);
  };
  frame();
  const int before = glObjectCount();
  ASSERT_GT(before, 10);

  const auto* backend = dynamic_cast<const GlBackend*>(RendererBackend());
  ASSERT_NE(backend, nullptr);
  for (int i = 0; i < 50; ++i) {
    const int64_t uploads = backend->uploadCount();
    const int width = 320 + (i * 97) % 700, height = 240 + (i * 61) % 500;
    SDL_SetWindowSize(window, width, height);
    SDL_PumpEvents();
    ASSERT_TRUE(FollowDrawableSize(window, failure)) << failure;
    frame();
    EXPECT_EQ(backend->uploadCount(), uploads + 1) << "one vertex upload a frame";
    // The frame drew into the area that fits the new size.
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    const PictureArea a = fitPicture(drawableW, drawableH);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], a.x) << width << " x " << height;
    EXPECT_EQ(viewport[2], a.width) << width << " x " << height;
    EXPECT_EQ(viewport[3], a.height) << width << " x " << height;
  }
  EXPECT_EQ(glObjectCount(), before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  picture.release();
  ReleaseRenderer();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
}  // namespace pw

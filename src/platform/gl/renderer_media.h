// SPDX-License-Identifier: MIT
#pragma once
// The renderer's files, found with the media search, read and decoded
// without OpenGL: the effect's text and the six pictures as RGBA rows, top
// row first. The game reads them on a thread of its own while the window and
// the context are made; the renderer then only uploads them.

#include <SDL.h>

#include <string>
#include <thread>

#include "util/status.h"

namespace pw {

constexpr int kRendererBitmapCount = 6;
// In the order they are loaded: the first that fails ends the set-up.
extern const char* const kRendererBitmapFiles[kRendererBitmapCount];

struct MediaRead {
  Status status = kOk;
  std::string failure;  // one line naming the file and what was tried
  std::string path;     // where it was found
};

struct RendererMedia {
  MediaRead effect;
  std::string effectPath;
  std::string effectSource;
  MediaRead bitmaps[kRendererBitmapCount];
  SDL_Surface* pixels[kRendererBitmapCount] = {};  // RGBA32; null when not read

  RendererMedia() = default;
  RendererMedia(RendererMedia&& other) noexcept;
  RendererMedia& operator=(RendererMedia&& other) noexcept;
  RendererMedia(const RendererMedia&) = delete;
  RendererMedia& operator=(const RendererMedia&) = delete;
  ~RendererMedia();
};

// Every file, each failure kept for the renderer to report in its order.
RendererMedia readRendererMedia();

// readRendererMedia on a thread started now; take() waits for it. A build
// without threads (the browser's) reads them at once instead.
class RendererMediaPreload {
 public:
  RendererMediaPreload();
  ~RendererMediaPreload();
  RendererMediaPreload(const RendererMediaPreload&) = delete;
  RendererMediaPreload& operator=(const RendererMediaPreload&) = delete;

  RendererMedia take();

 private:
  RendererMedia media_;
#ifndef PLENKWISE_NO_THREADS
  std::thread thread_;
#endif
};

}  // namespace pw

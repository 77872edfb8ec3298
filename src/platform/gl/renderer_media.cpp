// SPDX-License-Identifier: MIT
#include "platform/gl/renderer_media.h"

#include <cstdio>
#include <utility>

#include "util/checked_media.h"
#include "util/media_search.h"
#include "util/regular_file.h"

namespace pw {

// Index i here is slot i of RendererMedia::bitmaps and pixels, and this order decides which
// failure is reported first.
const char* const kRendererBitmapFiles[kRendererBitmapCount] = {"gradbw.bmp",   "exp20.bmp", "particle.bmp",
                                                                "toolhud2.bmp", "Title.bmp", "exp22.bmp"};

namespace {

// On failure the search's status and a message go into read and path is left unchanged; only a
// found file is copied out of the fixed buffer.
bool findMedia(const char* name, std::string& path, MediaRead& read) {
  char found[kMediaPathCapacity];
  read.status = findMediaFile(found, sizeof found, name);
  if (!succeeded(read.status)) {
    read.failure = describeFailedSearch(name);
    return false;
  }
  path = found;
  return true;
}

// An effect is a page of text; a larger file is not one.
constexpr size_t kMaxEffectBytes = 1 << 20;

void readEffect(RendererMedia& media) {
  // A failed search keeps the search's own status; only a failed read is turned into kFailed with
  // the path and the reader's reason.
  if (!findMedia("myshader.fx", media.effectPath, media.effect)) return;
  const FileReadResult read = readRegularFile(media.effectPath.c_str(), kMaxEffectBytes, media.effectSource);
  if (!read.ok) {
    media.effect.status = kFailed;
    media.effect.failure = "cannot read \"myshader.fx\" at " + media.effectPath + ": " + read.reason;
  }
}

// Read and checked before it is decoded, so a header that lies about its
// size cannot make the decoder allocate gigabytes.
SDL_Surface* readBitmap(const char* name, MediaRead& read) {
  // A reference, so findMedia writes the found location straight into the MediaRead.
  std::string& path = read.path;
  if (!findMedia(name, path, read)) return nullptr;
  std::string bytes;
  const BmpHeaderCheck header = readCheckedBmp(path.c_str(), bytes);
  // The decoder runs only on bytes whose header passed the check; the stream reads from bytes,
  // which outlive it, and is closed by the call.
  SDL_Surface* loaded =
      header.ok ? SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1) : nullptr;
  if (loaded == nullptr) {
    read.status = kFailed;
    // SDL_GetError is only meaningful when the decoder ran; otherwise the header check's reason
    // explains the failure.
    read.failure =
        std::string("cannot load \"") + name + "\" from " + path + ": " + (header.ok ? SDL_GetError() : header.reason);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // The decoded surface is freed whichever way the conversion goes; a failed conversion returns
  // null with kFailed set.
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    read.status = kFailed;
    read.failure = std::string("cannot convert \"") + name + "\" from " + path + ": " + SDL_GetError();
  }
  return rgba;
}

}  // namespace

// Members start default, with pixels all null, so the assignment's freeing loop has nothing to
// free.
RendererMedia::RendererMedia(RendererMedia&& other) noexcept { *this = std::move(other); }

RendererMedia& RendererMedia::operator=(RendererMedia&& other) noexcept {
  if (this == &other) return *this;
  // Own surfaces go first, then other's are taken and nulled in other, so no surface is freed
  // twice by the two destructors.
  for (SDL_Surface*& p : pixels) SDL_FreeSurface(p);  // null is allowed
  effect = std::move(other.effect);
  effectPath = std::move(other.effectPath);
  effectSource = std::move(other.effectSource);
  for (int i = 0; i < kRendererBitmapCount; ++i) {
    bitmaps[i] = std::move(other.bitmaps[i]);
    pixels[i] = other.pixels[i];
    other.pixels[i] = nullptr;
  }
  return *this;
}

RendererMedia::~RendererMedia() {
  for (SDL_Surface* p : pixels) SDL_FreeSurface(p);
}

RendererMedia readRendererMedia() {
  RendererMedia media;
  readEffect(media);
  for (int i = 0; i < kRendererBitmapCount; ++i)
    media.pixels[i] = readBitmap(kRendererBitmapFiles[i], media.bitmaps[i]);
  return media;
}

#ifndef PLENKWISE_NO_THREADS
// media_ is declared before thread_, so it already exists when the thread starts writing it.
RendererMediaPreload::RendererMediaPreload() : thread_([this] { media_ = readRendererMedia(); }) {}

RendererMediaPreload::~RendererMediaPreload() {
  // A joinable std::thread must not be destroyed, so the thread is joined here when take was never
  // called.
  if (thread_.joinable()) thread_.join();
}

RendererMedia RendererMediaPreload::take() {
  // Joining first makes the thread's writes to media_ visible before they are moved out.
  if (thread_.joinable()) thread_.join();
  return std::move(media_);
}
#else
RendererMediaPreload::RendererMediaPreload() : media_(readRendererMedia()) {}
RendererMediaPreload::~RendererMediaPreload() = default;
RendererMedia RendererMediaPreload::take() { return std::move(media_); }
#endif

}  // namespace pw

#include "platform/gl/renderer_media.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "util/media_search.h"

namespace pw {

const char* const kRendererBitmapFiles[kRendererBitmapCount] = {"gradbw.bmp",   "exp20.bmp", "particle.bmp",
                                                                "toolhud2.bmp", "Title.bmp", "exp22.bmp"};

namespace {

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

bool readTextFile(const char* path, std::string& text) {
  struct stat info;
  if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

void readEffect(RendererMedia& media) {
  if (!findMedia("myshader.fx", media.effectPath, media.effect)) return;
  if (!readTextFile(media.effectPath.c_str(), media.effectSource)) {
    media.effect.status = kFailed;
    media.effect.failure = "cannot read \"myshader.fx\" at " + media.effectPath + ": not a readable file";
  }
}

SDL_Surface* readBitmap(const char* name, MediaRead& read) {
  std::string path;
  if (!findMedia(name, path, read)) return nullptr;
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (loaded == nullptr) {
    read.status = kFailed;
    read.failure = std::string("cannot load \"") + name + "\" from " + path + ": " + SDL_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    read.status = kFailed;
    read.failure = std::string("cannot convert \"") + name + "\" from " + path + ": " + SDL_GetError();
  }
  return rgba;
}

}  // namespace

RendererMedia::RendererMedia(RendererMedia&& other) noexcept { *this = std::move(other); }

RendererMedia& RendererMedia::operator=(RendererMedia&& other) noexcept {
  if (this == &other) return *this;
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
  for (int i = 0; i < kRendererBitmapCount; ++i) media.pixels[i] = readBitmap(kRendererBitmapFiles[i], media.bitmaps[i]);
  return media;
}

RendererMediaPreload::RendererMediaPreload() : thread_([this] { media_ = readRendererMedia(); }) {}

RendererMediaPreload::~RendererMediaPreload() {
  if (thread_.joinable()) thread_.join();
}

RendererMedia RendererMediaPreload::take() {
  if (thread_.joinable()) thread_.join();
  return std::move(media_);
}

}  // namespace pw

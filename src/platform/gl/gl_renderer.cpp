// SPDX-License-Identifier: MIT
#include "platform/gl/gl_renderer.h"

#include <SDL.h>
#include "platform/gl/gl_api.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gl/gl_backend.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/picture_arrays.h"
#include "platform/gl/renderer_media.h"

namespace pw {

namespace {

// Both small targets have this fixed size, whatever the drawable's size; only the screen target
// follows the window.
constexpr int kSmallTargetSize = 64;
// The screen effect's texture sits on its own unit; drawing uses unit 0.
constexpr GLint kEffectTextureUnit = 1;

// A colour texture with one framebuffer that has it as attachment 0; zero ids mean not created,
// and releaseTarget returns a target to this state.
struct RenderTarget {
  GLuint texture = 0;
  GLuint framebuffer = 0;
  // The store's size, kept here: OpenGL ES cannot read it back from the texture.
  int width = 0;
  int height = 0;
};

// By the order of kRendererBitmapFiles.
constexpr TextureName kBitmapNames[] = {TextureName::Gradbw,  TextureName::Exp20, TextureName::Particle,
                                        TextureName::Toolhud, TextureName::Title, TextureName::Exp22};
constexpr int kBitmapCount = kRendererBitmapCount;
// Keeps kBitmapNames in step with the media's bitmap count, so uploadPictures finds a name for
// every index it hands to the backend.
static_assert(sizeof kBitmapNames / sizeof kBitmapNames[0] == kBitmapCount, "a name for every bitmap");

// All of the single renderer's OpenGL objects. Every field is read through g_renderer, and
// ReleaseRenderer deletes only what is non-zero or flagged as made.
struct Renderer {
  SDL_GLContext context = nullptr;
  GlBackend backend;
  bool backendCreated = false;
  RenderTarget screenTarget;
  RenderTarget smallColourTarget;
  RenderTarget smallFloatTarget;
  GLuint effect = 0;
  GLint effectWidthAt = -1;
  GLint effectHeightAt = -1;
  int drawableWidth = 0;
  int drawableHeight = 0;
  // The pictures and a white one for untextured flushes, packed into arrays.
  GLuint pictureArrays[kMaxPictureArrays] = {};
  int pictureArrayCount = 0;
};

Renderer g_renderer;
// True from the start of InitRenderer until ReleaseRenderer; while it is false, ReleaseRenderer
// and FollowDrawableSize do nothing.
bool g_up = false;

// Gives the target's texture a new store of width x height and clears it.
Status storeTarget(RenderTarget& target, const char* what, GLenum internalFormat, GLenum format, GLenum type, int width,
                   int height, std::string& failure) {
  // Reuses the target's existing texture and framebuffer, so a resize needs no new ids. The
  // framebuffer stays bound on return, and the callers rebind 0 themselves.
  glBindTexture(GL_TEXTURE_2D, target.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
  // Recorded before the check, so a failed store still reports the size that was asked for.
  target.width = width;
  target.height = height;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    char line[160];
    std::snprintf(line, sizeof line, "cannot create the %s render target (%d x %d): framebuffer status 0x%x", what,
                  width, height, status);
    failure = line;
    return kFailed;
  }
  // Cleared once to transparent black; nothing draws into them afterwards.
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return kOk;
}

// Makes the ids and nearest filters, attaches the texture, then lets storeTarget give it its
// store, check completeness and clear it.
Status createTarget(RenderTarget& target, const char* what, GLenum internalFormat, GLenum format, GLenum type,
                    int width, int height, std::string& failure) {
  glGenTextures(1, &target.texture);
  glBindTexture(GL_TEXTURE_2D, target.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
  glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
  return storeTarget(target, what, internalFormat, format, type, width, height, failure);
}

// The effect reads the screen target, bound to its own unit, and is told its size.
void tellEffectTheTargetSize() {
  // Leaves unit 0 active and the effect program current. It must run again whenever the screen
  // target's store changes size.
  const Renderer& r = g_renderer;
  glActiveTexture(GL_TEXTURE0 + kEffectTextureUnit);
  glBindTexture(GL_TEXTURE_2D, r.screenTarget.texture);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(r.effect);
  glUniform1f(r.effectWidthAt, static_cast<float>(r.screenTarget.width));
  glUniform1f(r.effectHeightAt, static_cast<float>(r.screenTarget.height));
}

void releaseTarget(RenderTarget& target) {
  // Zero ids are skipped, and resetting the target makes a second release do nothing.
  if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.texture != 0) glDeleteTextures(1, &target.texture);
  target = RenderTarget();
}

Status createTargets(int width, int height, std::string& failure) {
  Renderer& r = g_renderer;
  // Stops at the first target that fails, whose message is the one reported; targets already made
  // are deleted later by ReleaseRenderer.
  Status s = createTarget(r.screenTarget, "screen", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, failure);
  if (succeeded(s)) {
    s = createTarget(r.smallColourTarget, "small colour", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kSmallTargetSize,
                     kSmallTargetSize, failure);
  }
  if (succeeded(s)) {
    s = createTarget(r.smallFloatTarget, "small float", GL_R32F, GL_RED, GL_FLOAT, kSmallTargetSize, kSmallTargetSize,
                     failure);
  }
  // Rebinds the window's framebuffer even on failure, since storeTarget leaves the target's bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return s;
}

// The uniform `name` of the effect, which must be of `type`; -1 when absent.
GLint effectUniform(GLuint program, const char* name, GLenum type) {
  // Goes through the active uniforms and matches both name and type. A uniform of the right name
  // but the wrong type counts as absent.
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char found[64];
    GLint size = 0;
    GLenum foundType = 0;
    // Names are cut to 63 characters plus the terminator, so a longer uniform name never matches.
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof found, nullptr, &size, &foundType, found);
    if (std::string(found) == name && foundType == type) return glGetUniformLocation(program, name);
  }
  return -1;
}

Status createEffect(const RendererMedia& media, std::string& failure) {
  // A failure while reading the media is passed on with its own status and message.
  if (!succeeded(media.effect.status)) {
    failure = media.effect.failure;
    return media.effect.status;
  }
  const std::string& path = media.effectPath;
  std::string log;
  const GLuint program = buildProgram(media.effectSource, log);
  if (program == 0) {
    failure = "\"myshader.fx\" at " + path + " does not build: " + log;
    while (!failure.empty() && (failure.back() == '\n' || failure.back() == ' ')) failure.pop_back();
    return kFailed;
  }
  // Stored before the uniform checks, so ReleaseRenderer deletes the program even when a uniform
  // is missing.
  g_renderer.effect = program;

  const GLint textureAt = effectUniform(program, "RenderTargetTexture", GL_SAMPLER_2D);
  const GLint widthAt = effectUniform(program, "RenderTargetWidth", GL_FLOAT);
  const GLint heightAt = effectUniform(program, "RenderTargetHeight", GL_FLOAT);
  // Reports only the first missing uniform in this order: with both the width and the height
  // missing, the message names the width.
  const char* missing = textureAt < 0  ? "RenderTargetTexture (sampler2D)"
                        : widthAt < 0  ? "RenderTargetWidth (float)"
                        : heightAt < 0 ? "RenderTargetHeight (float)"
                                       : nullptr;
  if (missing != nullptr) {
    failure = "\"myshader.fx\" at " + path + " lacks the uniform " + missing;
    return kFailed;
  }
  glUseProgram(program);
  // The sampler reads unit 1, where tellEffectTheTargetSize binds the screen target, away from
  // unit 0, which drawing rebinds.
  glUniform1i(textureAt, kEffectTextureUnit);
  g_renderer.effectWidthAt = widthAt;
  g_renderer.effectHeightAt = heightAt;
  // Needs the screen target to exist already, which is why initAll makes the targets before the
  // effect.
  tellEffectTheTargetSize();
  return kOk;
}

// A driver reports errors in any order and, once lost, may report them for
// ever: a bounded number are cleared before a call whose error is checked.
void clearGlErrors() {
  // Reads at most 16 pending errors; any beyond that could still be seen by the check that
  // follows.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

Status refuseBitmap(const RendererMedia& media, int index, const std::string& why, std::string& failure) {
  // The message names the bitmap's file name, where it was loaded from and the reason.
  failure =
      std::string("cannot load \"") + kRendererBitmapFiles[index] + "\" from " + media.bitmaps[index].path + ": " + why;
  return kFailed;
}

// A picture larger than the driver takes is refused naming the file rather
// than left missing from the picture.
Status checkBitmap(const RendererMedia& media, int index, std::string& failure) {
  // A bitmap that failed to load is reported with its own status and message.
  if (!succeeded(media.bitmaps[index].status)) {
    failure = media.bitmaps[index].failure;
    return media.bitmaps[index].status;
  }
  const SDL_Surface* rgba = media.pixels[index];
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  // Each side is checked alone: with a limit of 4096, a 5000 x 100 picture is refused, but a 4096
  // x 4096 one is taken.
  if (rgba->w > maxSide || rgba->h > maxSide) {
    char why[128];
    std::snprintf(why, sizeof why, "%d x %d pixels, but the OpenGL driver takes at most %d x %d", rgba->w, rgba->h,
                  maxSide, maxSide);
    return refuseBitmap(media, index, why, failure);
  }
  return kOk;
}

// One picture's rows, top row first, as RGBA texels.
struct PictureRows {
  const void* pixels;
  int width;
  int height;
  // Texels per stored row; it can exceed width when the surface pads its rows, hence pitch / 4 for
  // 4-byte texels.
  int rowTexels;
};

// Fills one layer; a scaled picture repeats each texel scale x scale times.
void uploadLayer(const PictureRows& picture, const PicturePlace& place) {
  const int k = place.scale;
  if (k == 1) {
    // The row length lets the upload skip any padding; it is set back to 0 so later uploads read
    // tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.rowTexels);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, place.layer, picture.width, picture.height, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, picture.pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return;
  }
  // With scale 2, a 3 x 2 picture becomes 6 x 4, and output texel (5, 3) takes source texel (5 /
  // 2, 3 / 2) = (2, 1).
  const int width = picture.width * k;
  const int height = picture.height * k;
  std::vector<uint32_t> scaled(static_cast<size_t>(width) * height);
  const auto* rows = static_cast<const uint32_t*>(picture.pixels);
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = rows + static_cast<size_t>(y / k) * picture.rowTexels;
    uint32_t* to = &scaled[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) to[x] = from[x / k];
  }
  // The scaled copy is tightly packed, so the default row length of 0 is the right one here.
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, place.layer, width, height, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                  scaled.data());
}

Status makePictureArray(GLuint& texture, PictureSize size, int layers, std::string& why) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  // Clears old errors so that the glGetError just after the allocation reports this allocation
  // alone.
  clearGlErrors();
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size.width, size.height, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    char line[128];
    std::snprintf(line, sizeof line, "OpenGL cannot hold %d textures of %d x %d pixels (error 0x%x)", layers,
                  size.width, size.height, error);
    why = line;
    return kFailed;
  }
  // Filters are nearest, and with MAX_LEVEL 0 only level 0 is sampled, so the texture is complete
  // without mipmaps.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
  return kOk;
}

// Every picture checked in the order they load, then packed into arrays
// with a white texel for untextured flushes, and handed to the backend.
Status uploadPictures(const RendererMedia& media, std::string& failure) {
  Renderer& r = g_renderer;
  // Every bitmap is checked before any array is allocated, so the first bad file in load order is
  // the one reported.
  for (int i = 0; i < kBitmapCount; ++i) {
    const Status s = checkBitmap(media, i, failure);
    if (!succeeded(s)) return s;
  }
  // The white texel takes the last index, after every bitmap.
  constexpr int kWhite = kBitmapCount;
  // Static, so the pointer kept in rows stays valid for the uploads below.
  static const uint32_t white = 0xffffffffu;
  PictureRows rows[kBitmapCount + 1];
  PictureSize sizes[kBitmapCount + 1];
  for (int i = 0; i < kBitmapCount; ++i) {
    const SDL_Surface* rgba = media.pixels[i];
    rows[i] = PictureRows{rgba->pixels, rgba->w, rgba->h, rgba->pitch / 4};
  }
  rows[kWhite] = PictureRows{&white, 1, 1, 1};
  for (int i = 0; i <= kWhite; ++i) sizes[i] = PictureSize{rows[i].width, rows[i].height};
  PicturePlace places[kBitmapCount + 1];
  // placePictures picks each picture's array, layer and scale; arrays.count arrays are filled
  // below.
  const PictureArrays arrays = placePictures(sizes, kBitmapCount + 1, places);

  // Rows of 4-byte texels always start on a 4-byte boundary.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int a = 0; a < arrays.count; ++a) {
    std::string why;
    if (!succeeded(makePictureArray(r.pictureArrays[a], arrays.sizes[a], arrays.layers[a], why))) {
      // Counts the failed array too, so ReleaseRenderer deletes the texture made for it.
      r.pictureArrayCount = a + 1;
      // Named by the first picture placed in it: the largest.
      for (int i = 0; i < kBitmapCount; ++i) {
        if (places[i].array == a && places[i].layer == 0) return refuseBitmap(media, i, why, failure);
      }
      // Reached when only the white texel was placed in the failed array.
      failure = "cannot make a texture for untextured drawing: " + why;
      return kFailed;
    }
    r.pictureArrayCount = a + 1;
    // Runs up to and including kWhite, so the white texel is uploaded into its own array.
    for (int i = 0; i <= kWhite; ++i) {
      if (places[i].array == a) uploadLayer(rows[i], places[i]);
    }
  }
  for (int i = 0; i < kBitmapCount; ++i) {
    r.backend.setTexture(kBitmapNames[i], r.pictureArrays[places[i].array], places[i].layer);
  }
  r.backend.setTexture(TextureName::None, r.pictureArrays[places[kWhite].array], places[kWhite].layer);
  return kOk;
}

Status createContext(SDL_Window* window, std::string& failure) {
  if (window == nullptr) {
    failure = "no window to draw in";
    return kFailed;
  }
  // Created with the attributes set earlier by RequestRendererContext.
  g_renderer.context = SDL_GL_CreateContext(window);
  if (g_renderer.context == nullptr) {
    failure = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return kFailed;
  }
#ifndef __EMSCRIPTEN__
  // A WebGL2 context is all the browser build asks for; the desktop needs 3.3.
  if (epoxy_gl_version() < 33) {
    char line[96];
    std::snprintf(line, sizeof line, "OpenGL %d.%d found, 3.3 needed", epoxy_gl_version() / 10,
                  epoxy_gl_version() % 10);
    failure = line;
    return kFailed;
  }
#endif
  return kOk;
}

// The order matters: the context first, because every call needs it; the targets before the
// effect, which reads the screen target's size. A failure returns at once, leaving partial state
// for InitRenderer to release.
Status initAll(SDL_Window* window, RendererMediaPreload* preload, std::string& failure) {
  Renderer& r = g_renderer;
  Status s = createContext(window, failure);
  if (!succeeded(s)) return s;
  if (!r.backend.create(failure)) return kFailed;
  r.backendCreated = true;

  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  r.backend.setDrawableSize(width, height);
  r.drawableWidth = width;
  r.drawableHeight = height;
  s = createTargets(width, height, failure);
  if (!succeeded(s)) return s;
  // Media read ahead of time is taken when a preload is given; otherwise it is read now.
  const RendererMedia media = preload != nullptr ? preload->take() : readRendererMedia();
  s = createEffect(media, failure);
  if (!succeeded(s)) return s;
  s = uploadPictures(media, failure);
  if (!succeeded(s)) return s;
  // Drawing uses unit 0, and createEffect left unit 1 active.
  glActiveTexture(GL_TEXTURE0);
  return kOk;
}

}  // namespace

// Only contexts created afterwards are affected, so this must come before InitRenderer creates
// one. The 16-bit depth buffer serves the backend's depth test.
void RequestRendererContext() {
#ifdef __EMSCRIPTEN__
  // WebGL2: OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

Status InitRenderer(SDL_Window* window, std::string& failure, RendererMediaPreload* preload) {
  // A second init releases the first one completely before starting again.
  if (g_up) ReleaseRenderer();
  const Status s = initAll(window, preload, failure);
  // Set before a possible release, so ReleaseRenderer also deletes what a half-finished init left;
  // after a failure it is false again.
  g_up = true;
  if (!succeeded(s)) ReleaseRenderer();
  return s;
}

void ReleaseRenderer() {
  if (!g_up) return;
  Renderer& r = g_renderer;
  // GL objects are deleted only while the context exists, and the context is deleted last; when
  // context creation failed, only g_up is cleared.
  if (r.context != nullptr) {
    glDeleteTextures(r.pictureArrayCount, r.pictureArrays);
    for (GLuint& t : r.pictureArrays) t = 0;
    r.pictureArrayCount = 0;
    if (r.effect != 0) glDeleteProgram(r.effect);
    r.effect = 0;
    releaseTarget(r.screenTarget);
    releaseTarget(r.smallFloatTarget);
    releaseTarget(r.smallColourTarget);
    if (r.backendCreated) r.backend.destroy();
    r.backendCreated = false;
    SDL_GL_DeleteContext(r.context);
    r.context = nullptr;
  }
  g_up = false;
}

bool FollowDrawableSize(SDL_Window* window, std::string& failure) {
  Renderer& r = g_renderer;
  if (!g_up || r.context == nullptr) return true;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  // Nothing is done for a zero size, as a minimised window may report, or for an unchanged one.
  if (width <= 0 || height <= 0 || (width == r.drawableWidth && height == r.drawableHeight)) return true;
  // The new size is recorded before the store is made, so a later call with the same size returns
  // true without trying again.
  r.backend.setDrawableSize(width, height);
  r.drawableWidth = width;
  r.drawableHeight = height;
  // Only the screen target follows the drawable; the small targets keep their fixed size.
  const Status s = storeTarget(r.screenTarget, "screen", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, failure);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  tellEffectTheTargetSize();
  return succeeded(s);
}

// Null unless the renderer is up and its backend was created, which is so only after a successful
// InitRenderer.
RenderBackend* RendererBackend() { return g_up && g_renderer.backendCreated ? &g_renderer.backend : nullptr; }

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "platform/gl/gl_last_picture.h"

namespace pw {

// Builds a new texture and framebuffer only when none exists or the size changed, then copies the
// frame into it. A zero or negative size returns at once and leaves any earlier copy as it was.
void LastPicture::keep(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (framebuffer_ == 0 || width != width_ || height != height_) {
    release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // An incomplete framebuffer leaves nothing kept: release has cleared kept_, so show answers
    // false until a later keep succeeds.
    if (!complete) {
      release();
      return;
    }
    width_ = width;
    height_ = height;
  }
  // The frame draws into the default framebuffer; both bindings go back there.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  // A 1:1 copy of the default framebuffer's bottom-left width_ x height_ pixels; with no scaling,
  // nearest filtering changes nothing.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  kept_ = true;
}

// Copies back the same region, at the size it was kept, into the bottom-left of the default
// framebuffer, whatever the drawable's size is now.
bool LastPicture::show() const {
  if (!kept_) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// Zeroed ids make the next keep build everything again.
void LastPicture::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  width_ = height_ = 0;
  kept_ = false;
}

}  // namespace pw

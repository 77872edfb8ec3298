#include "platform/gl/gl_backend.h"

#include <cstddef>
#include <cstring>

#include "platform/gl/gl_shader.h"

namespace pw {

namespace {

// Matrices arrive in the row-vector convention (p * view * projection) and
// are uploaded as they are stored; GLSL reads them as the transposes, so
// projection * (view * p) gives the same clip position. Direct3D's depth
// runs 0..1 where OpenGL's runs -1..1: z' = 2 z - w.
const char* const kDrawSource = R"(
#ifdef VERTEX_SHADER
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
layout(location = 3) in float layer;
uniform mat4 view;
uniform mat4 projection;
out vec4 vertexColour;
out vec2 texCoord;
flat out float pictureLayer;
void main() {
  vec4 clip = projection * (view * vec4(position, 1.0));
  clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
  vertexColour = colour;
  texCoord = uv;
  pictureLayer = layer;
}
#endif
#ifdef FRAGMENT_SHADER
uniform sampler2DArray picture;
in vec4 vertexColour;
in vec2 texCoord;
flat in float pictureLayer;
out vec4 fragColour;
void main() {
  fragColour = vec4(vertexColour.rgb * texture(picture, vec3(texCoord, pictureLayer)).rgb, vertexColour.a);
}
#endif
)";

}  // namespace

bool GlBackend::create(std::string& failure) {
  std::string log;
  program_ = buildProgram(kDrawSource, log);
  if (program_ == 0) {
    failure = "the drawing program does not build: " + log;
    return false;
  }
  viewLocation_ = glGetUniformLocation(program_, "view");
  projectionLocation_ = glGetUniformLocation(program_, "projection");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "picture"), 0);

  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Its store is made once; each frame overwrites the front of it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kFrameVertexCapacity) * sizeof(FrameVertex), nullptr,
               GL_STREAM_DRAW);
  frameVertices_.reset(new FrameVertex[kFrameVertexCapacity]);
  const GLsizei stride = sizeof(FrameVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FrameVertex, x)));
  // The packed colour is Direct3D's A8R8G8B8: bytes B, G, R, A in memory.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(FrameVertex, colour)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FrameVertex, u)));
  // Nothing here reads the normal: its first float carries the picture's layer.
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FrameVertex, nx)));
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);

  // Two-sided and depth-tested, less-or-equal, as every flush expects.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

void GlBackend::destroy() {
  if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  if (program_ != 0) glDeleteProgram(program_);
  vertexBuffer_ = vertexArray_ = program_ = 0;
  for (PictureLayer& p : pictures_) p = PictureLayer{};
  frameVertices_.reset();
  frameVertexCount_ = queuedCount_ = 0;
}

void GlBackend::setTexture(TextureName name, GLuint arrayTexture, int layer) {
  pictures_[static_cast<int>(name)] = PictureLayer{arrayTexture, static_cast<float>(layer)};
}

void GlBackend::setDrawableSize(int width, int height) {
  height_ = height;
  area_ = fitPicture(width, height);
}

void GlBackend::setViewProjection(const Mat4& view, const Mat4& projection) {
  // Flushes gathered so far were meant for the matrices they were made with.
  submit();
  glUseProgram(program_);
  glUniformMatrix4fv(viewLocation_, 1, GL_FALSE, &view.m[0][0]);
  glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, &projection.m[0][0]);
}

void GlBackend::applyBlend(BlendState blend) {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  if (blend == BlendState::Additive) {
    // Black adds nothing; the depth test stays as the last blended flush left it.
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void GlBackend::draw(const DrawRange& range) {
  if (range.count < 3 || !frameVertices_) return;
  if (queuedCount_ == kFrameDrawCapacity || frameVertexCount_ + range.count + 2 > kFrameVertexCapacity) submit();
  // A flush larger than the whole store (the batch never makes one) draws its front.
  const int32_t count = range.count < kFrameVertexCapacity - 2 ? range.count : kFrameVertexCapacity - 2;
  const FrameVertex* from = range.vertices + range.first;
  const PictureLayer picture = pictures_[static_cast<int>(range.texture)];
  const GLuint texture = picture.arrayTexture;
  QueuedDraw* last = queuedCount_ > 0 ? &queued_[queuedCount_ - 1] : nullptr;
  if (last != nullptr && last->texture == texture && last->blend == range.blend) {
    // Same texture array and blend as the flush before: one strip, joined as the
    // batch joins its own strips. The last vertex before the join and the
    // first after it are repeated, so every triangle across the join has two
    // equal corners and covers no pixel.
    frameVertices_[frameVertexCount_] = frameVertices_[frameVertexCount_ - 1];
    frameVertices_[frameVertexCount_ + 1] = from[0];
    frameVertices_[frameVertexCount_ + 1].nx = picture.layer;
    frameVertexCount_ += 2;
    last->count += 2 + count;
  } else {
    queued_[queuedCount_++] = QueuedDraw{frameVertexCount_, count, texture, range.blend};
  }
  FrameVertex* to = &frameVertices_[frameVertexCount_];
  std::memcpy(to, from, static_cast<size_t>(count) * sizeof(FrameVertex));
  for (int32_t i = 0; i < count; ++i) to[i].nx = picture.layer;
  frameVertexCount_ += count;
}

void GlBackend::submit() {
  if (queuedCount_ == 0) return;
  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(frameVertexCount_) * sizeof(FrameVertex),
                  frameVertices_.get());
  ++uploads_;
  for (int32_t i = 0; i < queuedCount_; ++i) {
    const QueuedDraw& d = queued_[i];
    applyBlend(d.blend);
    glBindTexture(GL_TEXTURE_2D_ARRAY, d.texture);
    glDrawArrays(GL_TRIANGLE_STRIP, d.first, d.count);
  }
  queuedCount_ = 0;
  frameVertexCount_ = 0;
}

bool GlBackend::beginScene() {
  queuedCount_ = frameVertexCount_ = 0;  // what an unfinished frame left
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The clear covers the whole drawable, bars included: it ignores the viewport.
  glDepthMask(GL_TRUE);  // the clear must reach depth even after an additive flush
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // OpenGL counts rows from the bottom.
  glViewport(area_.x, height_ - area_.y - area_.height, area_.width, area_.height);
  return true;
}

void GlBackend::endScene() { submit(); }

}  // namespace pw

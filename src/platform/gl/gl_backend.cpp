// SPDX-License-Identifier: MIT
#include "platform/gl/gl_backend.h"

#include <cstddef>
#include <cstring>
#include <limits>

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
layout(location = 3) in vec2 layerAndBlend;
uniform mat4 view;
uniform mat4 projection;
out vec4 vertexColour;
out vec2 texCoord;
// The picture's layer, and 1 for an additive colour, 0 for a blended one.
flat out vec2 pictureLayerAndBlend;
void main() {
  vec4 clip = projection * (view * vec4(position, 1.0));
  clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
#ifdef COLOUR_IN_MEMORY_ORDER
  vertexColour = colour.bgra;
#else
  vertexColour = colour;
#endif
  texCoord = uv;
  pictureLayerAndBlend = layerAndBlend;
}
#endif
#ifdef FRAGMENT_SHADER
uniform sampler2DArray picture;
in vec4 vertexColour;
in vec2 texCoord;
flat in vec2 pictureLayerAndBlend;
out vec4 fragColour;
// Blended by ONE, ONE_MINUS_SRC_ALPHA: a blended colour comes premultiplied
// by its alpha; an additive one comes whole with no alpha, so it only adds.
void main() {
  float additive = pictureLayerAndBlend.y;
  vec3 colour = vertexColour.rgb * texture(picture, vec3(texCoord, pictureLayerAndBlend.x)).rgb;
  fragColour = vec4(colour * mix(vertexColour.a, 1.0, additive), vertexColour.a * (1.0 - additive));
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
  glVertexAttribPointer(1, kGlColourAttributeSize, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(FrameVertex, colour)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FrameVertex, u)));
  // Nothing here reads the normal: it carries the picture's layer and the blend.
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FrameVertex, nx)));
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);

  // Two-sided and depth-tested, less-or-equal, as every flush expects; one
  // blend function for both blends (see the program).
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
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
  submit(false);
  view_ = view;
  projection_ = projection;
  glUseProgram(program_);
  glUniformMatrix4fv(viewLocation_, 1, GL_FALSE, &view.m[0][0]);
  glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, &projection.m[0][0]);
}

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A vertex's depth as the depth test sees it (z / w after view and
// projection, row vectors: p * view * projection); NaN behind the eye.
float sceneDepth(const FrameVertex& v, const Mat4& view, const Mat4& projection) {
  float eye[4];
  for (int j = 0; j < 4; ++j) eye[j] = v.x * view.m[0][j] + v.y * view.m[1][j] + v.z * view.m[2][j] + view.m[3][j];
  float clip[2];
  for (int j = 0; j < 2; ++j) {
    const int column = 2 + j;
    clip[j] = eye[0] * projection.m[0][column] + eye[1] * projection.m[1][column] + eye[2] * projection.m[2][column] +
              eye[3] * projection.m[3][column];
  }
  return clip[1] > 0.0f ? clip[0] / clip[1] : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

void GlBackend::draw(const DrawRange& range) {
  if (range.count < 3 || !frameVertices_) return;
  if (queuedCount_ == kFrameDrawCapacity || frameVertexCount_ + range.count + 2 > kFrameVertexCapacity) submit(false);
  // A flush larger than the whole store (the batch never makes one) draws its front.
  const int32_t count = range.count < kFrameVertexCapacity - 2 ? range.count : kFrameVertexCapacity - 2;
  const PictureLayer picture = pictures_[static_cast<int>(range.texture)];
  const float additive = range.blend == BlendState::Additive ? 1.0f : 0.0f;
  // Every flush is joined to the one before as the batch joins its own
  // strips: the last vertex before the join and the first after it are
  // repeated, so every triangle across the join has two equal corners and
  // covers no pixel, and flushes in a row may share a draw.
  const int32_t join = frameVertexCount_;
  if (queuedCount_ > 0) frameVertexCount_ += 2;
  FrameVertex* to = &frameVertices_[frameVertexCount_];
  std::memcpy(to, range.vertices + range.first, static_cast<size_t>(count) * sizeof(FrameVertex));
  float nearest = kInfinity, farthest = -kInfinity;
  bool unknownDepth = false;
  for (int32_t i = 0; i < count; ++i) {
    to[i].nx = picture.layer;
    to[i].ny = additive;
    const float depth = sceneDepth(to[i], view_, projection_);
    if (depth < nearest) nearest = depth;
    if (depth > farthest) farthest = depth;
    if (!(depth == depth)) unknownDepth = true;
  }
  if (unknownDepth) nearest = -kInfinity, farthest = kInfinity;
  if (queuedCount_ > 0) {
    frameVertices_[join] = frameVertices_[join - 1];
    frameVertices_[join + 1] = to[0];
  }
  queued_[queuedCount_++] = QueuedFlush{frameVertexCount_, count, picture.arrayTexture, range.blend, nearest, farthest};
  frameVertexCount_ += count;
}

// An additive flush that wrote depth could only hide what comes after it
// and lies deeper: the level's sprites lie in the plane of its links, and
// the overlays in front of everything.
bool GlBackend::additiveDepthIsHarmless() const {
  float farthestAfter = -kInfinity;
  for (int32_t i = queuedCount_ - 1; i >= 0; --i) {
    const QueuedFlush& f = queued_[i];
    if (f.blend == BlendState::Additive && !(farthestAfter <= f.nearest)) return false;
    if (f.farthest > farthestAfter) farthestAfter = f.farthest;
  }
  return true;
}

void GlBackend::submit(bool sceneEnds) {
  if (queuedCount_ == 0) return;
  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(frameVertexCount_) * sizeof(FrameVertex),
                  frameVertices_.get());
  ++uploads_;
  // What a later submit of the same scene draws is not known here.
  const bool oneState = sceneEnds && additiveDepthIsHarmless();
  for (int32_t i = 0; i < queuedCount_;) {
    const QueuedFlush& first = queued_[i];
    int32_t end = i + 1;
    while (end < queuedCount_ && queued_[end].texture == first.texture &&
           (oneState || queued_[end].blend == first.blend)) {
      ++end;
    }
    const QueuedFlush& last = queued_[end - 1];
    glDepthMask(oneState || first.blend == BlendState::Blended ? GL_TRUE : GL_FALSE);
    glBindTexture(GL_TEXTURE_2D_ARRAY, first.texture);
    glDrawArrays(GL_TRIANGLE_STRIP, first.first, last.first + last.count - first.first);
    ++drawCalls_;
    i = end;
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
  glClearDepthOne();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // OpenGL counts rows from the bottom.
  glViewport(area_.x, height_ - area_.y - area_.height, area_.width, area_.height);
  return true;
}

void GlBackend::endScene() { submit(true); }

}  // namespace pw

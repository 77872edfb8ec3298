// SPDX-License-Identifier: MIT
#pragma once
// Draws the vertex batch's flushes with OpenGL 3.3 core: one program that
// does what the fixed-function state of the original renderer did (texel
// times vertex colour, vertex alpha to blending) and one vertex array. The
// flushes of a frame are gathered and uploaded together into one vertex
// buffer, sized once, when the scene ends: one upload a frame instead of one
// a flush. Pictures are layers of a few texture arrays and each vertex
// carries its layer and its blend, so flushes in a row whose pictures share
// an array share one draw.
//
// Both blends are one blend function (colours arrive premultiplied; an
// additive colour has no alpha and so covers nothing), so they differ only
// in that an additive flush leaves depth alone. When the scene ends, the
// gathered flushes are checked: where nothing drawn after an additive flush
// lies deeper than it, its depth writes cannot hide anything and the whole
// scene is drawn in one state. Otherwise each flush keeps its own depth
// writes. A driver that keeps state per draw does far less work per frame.

#include "platform/gl/gl_api.h"

#include <cstdint>
#include <memory>
#include <string>

#include "input/picture_area.h"
#include "render/render_backend.h"

namespace pw {

class GlBackend final : public RenderBackend {
 public:
  // Needs a current context. False, with the reason, when the program does not build.
  bool create(std::string& failure);
  void destroy();

  // Vertices a frame may hold; past it, what is gathered is drawn early.
  static constexpr int32_t kFrameVertexCapacity = 32768;
  static constexpr int32_t kFrameDrawCapacity = 128;

  // Where a picture is: a layer of a GL_TEXTURE_2D_ARRAY. TextureName::None
  // names a white layer, so untextured flushes draw as textured ones.
  void setTexture(TextureName name, GLuint arrayTexture, int layer);
  // The back buffer's size in pixels. beginScene clears all of it to black
  // and draws into the picture's 4:3 area in the middle.
  void setDrawableSize(int width, int height);
  const PictureArea& pictureArea() const { return area_; }

  void setViewProjection(const Mat4& view, const Mat4& projection) override;
  void draw(const DrawRange& range) override;
  bool beginScene() override;
  void endScene() override;

  // Vertex uploads since creation: one a frame unless a frame overflows.
  int64_t uploadCount() const { return uploads_; }
  // Draw calls since creation.
  int64_t drawCallCount() const { return drawCalls_; }

 private:
  // One flush as gathered: its vertices and the range of depths they span
  // (larger is farther from the eye).
  struct QueuedFlush {
    int32_t first;  // in the frame's vertices
    int32_t count;
    GLuint texture;
    BlendState blend;
    float nearest;
    float farthest;
  };

  // Whether every additive flush may write depth: nothing after it is farther.
  bool additiveDepthIsHarmless() const;
  // Uploads the gathered vertices at once and draws them; `sceneEnds` when
  // nothing more will be drawn in this scene.
  void submit(bool sceneEnds);

  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLint viewLocation_ = -1;
  GLint projectionLocation_ = -1;
  Mat4 view_ = {};  // as last handed to the program
  Mat4 projection_ = {};
  struct PictureLayer {
    GLuint arrayTexture;
    float layer;
  };
  PictureLayer pictures_[7] = {};  // by TextureName
  int height_ = 480;               // of the drawable, pixels
  PictureArea area_;
  std::unique_ptr<FrameVertex[]> frameVertices_;  // kFrameVertexCapacity
  int32_t frameVertexCount_ = 0;
  QueuedFlush queued_[kFrameDrawCapacity] = {};
  int32_t queuedCount_ = 0;
  int64_t uploads_ = 0;
  int64_t drawCalls_ = 0;
};

}  // namespace pw

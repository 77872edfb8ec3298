// SPDX-License-Identifier: MIT
#pragma once
// Flat rectangles and text in the 5 x 7 pixel font, facing the eye (the
// camera never turns: they lie in a plane of constant z). Drawn untextured:
// the caller flushes them blended (FlushBlended 5), so alpha fades them.

#include "math/vec4.h"
#include "render/vertex_batch.h"

namespace pw {

// The rectangle from (x0, y0) to (x1, y1) at depth z, world units.
void DrawFlatRect(VertexBatch& batch, float x0, float y0, float x1, float y1, float z, const Vec4& colour);

// Font pixels pixelWidth x pixelHeight world units; glyphs one font pixel apart.
struct TextSize {
  float pixelWidth;
  float pixelHeight;
};

// Width of the text in world units.
float flatTextWidth(const char* text, const TextSize& size);

// Text centred on centre.x with the top of its glyphs at centre.y, at depth
// centre.z. Each run of lit pixels in a glyph row is one rectangle.
void DrawFlatText(VertexBatch& batch, const char* text, const Vec4& centre, const TextSize& size, const Vec4& colour);

}  // namespace pw

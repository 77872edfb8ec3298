// SPDX-License-Identifier: MIT
#include "render/flat_text.h"

#include <cstring>

#include "render/pixel_glyphs.h"

namespace pw {

// The normal points along -z toward the eye, and the corner order makes the strip's two triangles
// cover the rectangle.
void DrawFlatRect(VertexBatch& batch, float x0, float y0, float x1, float y1, float z, const Vec4& colour) {
  const Vec4 normal(0.0f, 0.0f, -1.0f, 1.0f);
  AppendVertex(batch, Vec4(x0, y1, z, 1.0f), colour, normal, nullptr);
  AppendVertex(batch, Vec4(x1, y1, z, 1.0f), colour, normal, nullptr);
  AppendVertex(batch, Vec4(x0, y0, z, 1.0f), colour, normal, nullptr);
  AppendVertex(batch, Vec4(x1, y0, z, 1.0f), colour, normal, nullptr);
  EndStrip(batch);
}

// Each glyph takes kGlyphWidth pixels plus one pixel of gap, with no gap after the last. For
// example, "AB" at pixelWidth 2 gives (2 * 6 - 1) * 2 = 22 units. Characters the font lacks still
// count, so spaces take width.
float flatTextWidth(const char* text, const TextSize& size) {
  const size_t n = std::strlen(text);
  if (n == 0) return 0.0f;
  return static_cast<float>(n * (kGlyphWidth + 1) - 1) * size.pixelWidth;
}

void DrawFlatText(VertexBatch& batch, const char* text, const Vec4& centre, const TextSize& size, const Vec4& colour) {
  // The pen starts half the text's width left of centre.x.
  float penX = centre.x - 0.5f * flatTextWidth(text, size);
  for (const char* c = text; *c != '\0'; ++c, penX += (kGlyphWidth + 1) * size.pixelWidth) {
    const char* const* rows = glyphRows(*c);
    // A character without a glyph draws nothing, but the loop's increment still moves the pen past
    // it.
    if (rows == nullptr) continue;
    for (int row = 0; row < kGlyphHeight; ++row) {
      const float top = centre.y - static_cast<float>(row) * size.pixelHeight;
      for (int col = 0; col < kGlyphWidth; ++col) {
        if (rows[row][col] != '#') continue;
        // The run is extended to its last lit pixel, so the row "##.##" gives two rectangles
        // instead of four; setting col to end then skips the pixels already drawn.
        int end = col;
        while (end + 1 < kGlyphWidth && rows[row][end + 1] == '#') ++end;
        DrawFlatRect(batch, penX + static_cast<float>(col) * size.pixelWidth, top - size.pixelHeight,
                     penX + static_cast<float>(end + 1) * size.pixelWidth, top, centre.z, colour);
        col = end;
      }
    }
  }
}

}  // namespace pw

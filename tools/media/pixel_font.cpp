// SPDX-License-Identifier: MIT
#include "pixel_font.h"

#include "render/pixel_glyphs.h"

namespace media {

// Measures and draws text in the pixel font into a coverage mask: drawText stamps each '#' cell of
// a glyph as a scaleX by scaleY rectangle, textWidth drops the trailing gap (two glyphs at scale
// 1, spacing 1 give 6 + 6 - 1 = 11), and drawTextCentred starts half that width left of cx.
int textWidth(const std::string& text, const TextStyle& style) {
  if (text.empty()) return 0;
  const int n = static_cast<int>(text.size());
  return (n * (kGlyphWidth + style.spacing) - style.spacing) * style.scaleX;
}

int textHeight(const TextStyle& style) { return kGlyphHeight * style.scaleY; }

void drawText(Mask& mask, const std::string& text, int x, int y, const TextStyle& style) {
  int penX = x;
  for (char c : text) {
    if (const char* const* rows = pw::glyphRows(c)) {
      for (int row = 0; row < kGlyphHeight; ++row)
        for (int col = 0; col < kGlyphWidth; ++col)
          if (rows[row][col] == '#')
            fillRect(mask, penX + col * style.scaleX, y + row * style.scaleY, penX + (col + 1) * style.scaleX,
                     y + (row + 1) * style.scaleY);
    }
    // The pen moves on for unknown characters too, leaving a blank gap, which keeps drawing in
    // step with textWidth.
    penX += (kGlyphWidth + style.spacing) * style.scaleX;
  }
}

void drawTextCentred(Mask& mask, const std::string& text, int cx, int y, const TextStyle& style) {
  drawText(mask, text, cx - textWidth(text, style) / 2, y, style);
}

}  // namespace media

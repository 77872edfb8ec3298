// SPDX-License-Identifier: MIT
#pragma once
// A 5 x 7 pixel font of capital letters, digits and a little punctuation,
// drawn for Plenkwise: the game's own text and the pictures make_media draws.

namespace pw {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The glyph's seven rows, top first, '#' for a lit pixel; null for a
// character the font lacks (a space among them). Lower case reads as capitals.
const char* const* glyphRows(char c);

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The codebooks at the head of a Vorbis setup header, read through: each
// one whole inside the packet and of a shape the decoders can use. A book
// of no dimensions, or whose codeword lengths do not make a whole code tree,
// is refused: libvorbis fails on such a book and then, asked to decode
// again, divides by zero on the book it left half made.

#include <cstddef>
#include <cstdint>

namespace pw {

// Checks the setup header packet (`bytes` from its type byte on); false
// after writing a one-line reason.
bool checkVorbisCodebooks(const uint8_t* bytes, size_t size, char* reason, size_t capacity);

}  // namespace pw

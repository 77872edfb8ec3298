// SPDX-License-Identifier: MIT
#pragma once
// Text from file names and file contents made fit to show: in a window
// title (which takes only valid UTF-8), on a terminal (where control bytes
// would act), and in a one-line reason of fixed size (where a long path must
// not push the reason itself out).

#include <cstddef>
#include <string>

namespace pw {

// Replaces, in place, every byte that is not part of a valid UTF-8 sequence
// with '?'. The text never grows.
void makeValidUtf8(char* text);

// `path` as it fits in `maxBytes` bytes (terminator not counted): whole when
// it fits, else "..." and its end, cut at a character boundary, so the file
// name survives.
std::string shortenedPath(const char* path, size_t maxBytes);

// Copies `text` into `out` (at most capacity - 1 bytes and a terminator)
// with control characters written as \n, \t, \r or \xNN, so a one-line
// display shows them rather than breaking on them. An escape is never cut
// in half; bytes of invalid UTF-8 are copied as they are. Allocates nothing.
void escapeControls(const char* text, char* out, size_t capacity);

// `text` with control bytes, bytes of invalid UTF-8 and backslashes written
// as \xNN, so it can be printed to a terminal.
std::string printableText(const std::string& text);

}  // namespace pw

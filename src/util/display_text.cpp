// SPDX-License-Identifier: MIT
#include "util/display_text.h"

#include <cstdio>
#include <cstring>

namespace pw {

namespace {

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `s`, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t validSequenceLength(const unsigned char* s) {
  // Lead bytes C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF, so
  // both fall to the final else.
  const unsigned char c = s[0];
  if (c < 0x80) return 1;
  size_t length = 0;
  unsigned long value = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    value = c & 0x07;
  } else {
    return 0;
  }
  // A terminating NUL is not a continuation byte, so a sequence cut off by the end of the string
  // is rejected without reading past the end.
  for (size_t i = 1; i < length; ++i) {
    if (!isContinuation(s[i])) return 0;
    value = value << 6 | (s[i] & 0x3F);
  }
  // Example: E0 80 80 decodes to 0, which is overlong; ED A0 80 decodes to U+D800, a surrogate;
  // both give 0.
  if (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) return 0;
  if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return 0;
  return length;
}

// C1 controls (U+0080..U+009F) act on terminals as much as C0 ones.
bool isControl(const unsigned char* s, size_t length) {
  // Length 0, an invalid byte, is never a control, so escapeControls copies such bytes raw.
  return (length == 1 && (*s < 0x20 || *s == 0x7F)) || (length == 2 && s[0] == 0xC2 && s[1] < 0xA0);
}

// One control byte written out: \n, \t, \r or \xNN.
void escapeByte(unsigned char c, char (&escaped)[5]) {
  const char* named = c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : nullptr;
  if (named != nullptr) {
    std::snprintf(escaped, sizeof escaped, "%s", named);
  } else {
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
  }
}

}  // namespace

void escapeControls(const char* text, char* out, size_t capacity) {
  if (capacity == 0) return;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  size_t used = 0;
  while (*s != 0) {
    const size_t valid = validSequenceLength(s);
    const size_t length = valid == 0 ? 1 : valid;
    // Nine bytes hold two four-character escapes plus a terminator, which is the longest piece, a
    // C1 control.
    char piece[9] = {};
    size_t pieceLength = length;
    if (isControl(s, valid)) {
      char escaped[5];
      escapeByte(s[0], escaped);
      if (valid == 2) {
        char second[5];
        escapeByte(s[1], second);
        std::snprintf(piece, sizeof piece, "%s%s", escaped, second);
      } else {
        std::snprintf(piece, sizeof piece, "%s", escaped);
      }
      pieceLength = std::strlen(piece);
    } else {
      std::memcpy(piece, s, length);
    }
    // Using >= keeps room for the terminator, and stopping here means a piece is written whole or
    // not at all.
    if (used + pieceLength >= capacity) break;
    std::memcpy(out + used, piece, pieceLength);
    used += pieceLength;
    s += length;
  }
  out[used] = '\0';
}

void makeValidUtf8(char* text) {
  unsigned char* s = reinterpret_cast<unsigned char*>(text);
  while (*s != 0) {
    const size_t length = validSequenceLength(s);
    // Only one byte is replaced at a time, so the bytes after a bad lead are examined again on
    // their own.
    if (length == 0) {
      *s++ = '?';
    } else {
      s += length;
    }
  }
}

std::string shortenedPath(const char* path, size_t maxBytes) {
  const size_t length = std::strlen(path);
  if (length <= maxBytes) return path;
  constexpr char kEllipsis[] = "...";
  constexpr size_t kEllipsisLength = sizeof kEllipsis - 1;
  if (maxBytes <= kEllipsisLength) return std::string(kEllipsis, maxBytes);
  // Example: a 20-byte path with maxBytes 10 keeps its last 7 bytes after "...". Skipping
  // continuation bytes can only shorten the result.
  const char* tail = path + length - (maxBytes - kEllipsisLength);
  while (*tail != 0 && isContinuation(static_cast<unsigned char>(*tail))) ++tail;
  return kEllipsis + std::string(tail);
}

std::string printableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
  const unsigned char* end = s + text.size();
  while (s < end) {
    // An embedded NUL counts as invalid here, so it comes out as \x00.
    const size_t length = *s == 0 ? 0 : validSequenceLength(s);
    // The backslash is escaped too, so \xNN in the output always stands for an escape.
    const bool control = isControl(s, length) || (length == 1 && *s == '\\');
    if (length == 0 || control) {
      char escaped[5];
      // A C1 control such as C2 85 escapes only its first byte here; the lone 85 then fails
      // validation on the next pass, giving \xC2\x85.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", *s);
      out += escaped;
      ++s;
      continue;
    }
    out.append(reinterpret_cast<const char*>(s), length);
    s += length;
  }
  return out;
}

}  // namespace pw

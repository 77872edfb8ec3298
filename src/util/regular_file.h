// SPDX-License-Identifier: MIT
#pragma once
// Reading a file whose name someone else chose. A named pipe, a device or a
// folder is refused without blocking (the file is opened non-blocking and
// checked before a byte is read), and a file larger than the caller can use
// is refused before it is read.

#include <cstddef>
#include <string>

namespace pw {

constexpr size_t kReadReasonCapacity = 120;

struct FileReadResult {
  bool ok = true;
  size_t fileSize = 0;                    // the size the file system reports
  int error = 0;                          // errno of a failed open or read; 0 when refused unread
  char reason[kReadReasonCapacity] = {};  // on failure: one line, the cause without the path
};

// Reads the regular file at `path` into `buffer`. A file longer than
// `capacity` is read up to `capacity` bytes (so a caller that passes one
// byte more than it accepts can tell a long file); `size` is what was read.
FileReadResult readRegularFile(const char* path, void* buffer, size_t capacity, size_t& size);

// Reads the whole regular file at `path` into `out`; a file longer than
// `maxBytes` is refused unread.
FileReadResult readRegularFile(const char* path, size_t maxBytes, std::string& out);

}  // namespace pw

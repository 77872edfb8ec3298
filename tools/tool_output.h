// SPDX-License-Identifier: MIT
#pragma once
// What a tool writes, checked to the end: a file goes through a private
// temporary file renamed over it (so a full disk never leaves it cut short
// and a named pipe or device is refused, not waited on), and standard output
// is flushed and closed before the tool reports success.

#include <string>

namespace pw {

// Replaces the file at path with bytes; on failure says so on stderr as
// "tool: cannot write PATH: reason" and returns false.
bool writeToolFile(const char* tool, const std::string& path, const std::string& bytes);

// False (with "tool: cannot write PATH: reason" on stderr) when path names
// something that is not a regular file, such as a named pipe or a device:
// checked before a long run whose result would then be refused.
bool outputPathUsable(const char* tool, const std::string& path);

// True while nothing written to stdout has failed yet (a long run stops early).
bool standardOutputHealthy();

// Flushes and closes stdout. Returns exitCode, or 1 when stdout could not be
// written (with "tool: cannot write the output: reason" on stderr).
int finishStandardOutput(const char* tool, int exitCode);

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "tool_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "util/atomic_file.h"
#include "util/display_text.h"

namespace pw {

// The path goes through printableText before being printed, and the reason comes from the write
// result.
bool writeToolFile(const char* tool, const std::string& path, const std::string& bytes) {
  const FileWriteResult written = writeFileAtomically(path.c_str(), bytes.data(), bytes.size());
  if (written.ok) return true;
  std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, printableText(path).c_str(), written.reason);
  return false;
}

bool outputPathUsable(const char* tool, const std::string& path) {
  struct stat info;
  // A path that cannot be checked, such as one that does not exist yet, passes here and is left
  // for the write itself to judge.
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;  // the write tells the rest
  std::fprintf(stderr, "%s: cannot write %s: not a regular file\n", tool, printableText(path).c_str());
  return false;
}

// The stream's error flag stays set once a write fails, so this reports any failure since the
// start.
bool standardOutputHealthy() { return std::ferror(stdout) == 0; }

int finishStandardOutput(const char* tool, int exitCode) {
  // An earlier write's error is sticky; its errno is still the latest one
  // when the tool stopped writing on it.
  const bool earlier = std::ferror(stdout) != 0;
  const int earlierError = earlier ? errno : 0;
  // errno is cleared so that a stale value is not blamed on the flush.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  int error = errno;
  const bool closed = std::fclose(stdout) == 0;
  if (error == 0) error = errno;
  // Which errno is reported: the earlier write's takes precedence, then the flush's, then the
  // close's.
  if (earlierError != 0) error = earlierError;
  if (!earlier && flushed && closed) return exitCode;
  std::fprintf(stderr, "%s: cannot write the output: %s\n", tool,
               error != 0 ? std::strerror(error) : "a write to it failed");
  // A failed output turns a successful exit into 1 but keeps any other failing exit code.
  return exitCode != 0 ? exitCode : 1;
}

}  // namespace pw

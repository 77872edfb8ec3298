// SPDX-License-Identifier: MIT
#pragma once
// Runs a tool's binary as a user does, under a time limit: a tool that blocks
// (on a named pipe, say) fails the test instead of hanging it.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_directory.h"

namespace pw {

struct ToolRun {
  int exitCode = -1;  // -1: killed by a signal
  bool timedOut = false;
  std::string out;  // empty when stdout went elsewhere
  std::string err;
};

inline std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ToolRunOptions {
  std::string stdoutTo;   // empty: captured into ToolRun::out
  bool fullDisk = false;  // every write to a file fails, as on a full disk (root included)
};

// Runs `tool arguments` (arguments already quoted for the shell) with stdin
// from /dev/null. Stderr comes back through a pipe, which a full disk spares.
inline ToolRun runTool(const char* tool, const std::string& arguments, const ToolRunOptions& options = {}) {
  constexpr int kTimeLimitSeconds = 120;  // far beyond any run here, even under the sanitizers
  ScratchDirectory capture;
  const std::string outFile = options.stdoutTo.empty() ? capture.file("stdout") : options.stdoutTo;
  // A file size limit of zero makes every write to a file fail (EFBIG)
  // instead of killing the process, for root as well.
  const std::string limit = options.fullDisk ? "trap '' XFSZ; ulimit -f 0; " : "";
  const std::string command = limit + "timeout -k 5 " + std::to_string(kTimeLimitSeconds) + " " + shellQuoted(tool) +
                              " " + arguments + " </dev/null 2>&1 >" + shellQuoted(outFile);
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.err.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.timedOut = run.exitCode == 124 || run.exitCode == 137;
  if (options.stdoutTo.empty()) {
    std::ifstream out(outFile, std::ios::binary);
    run.out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
  }
  return run;
}

}  // namespace pw

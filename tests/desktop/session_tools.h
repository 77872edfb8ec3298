// SPDX-License-Identifier: MIT
#pragma once
// Small pieces the tests that drive a real game window share: a scratch
// folder, starting and ending the program, waiting, pressing keys and moving
// the mouse with xdotool, reading what the game said on stderr.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../text_file.h"

namespace pw {
namespace test {

inline void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

inline void xdotool(const std::string& arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// A new empty folder /tmp/plenkwise-NAME-XXXXXX; empty when none could be made.
inline std::filesystem::path makeScratchFolder(const std::string& name) {
  std::string pattern = "/tmp/plenkwise-" + name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Variables a started program sees changed: a value to set, or none to unset.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Starts `program` in `folder` with `environment`, its error output into the
// file `errors`; the child's id, or -1.
inline pid_t startProgram(const std::string& program, const std::filesystem::path& folder,
                          const Environment& environment, const std::filesystem::path& errors) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(folder.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : environment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(err, 2);
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// Ends a started program for good, if there is one.
inline void killProgram(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace test
}  // namespace pw

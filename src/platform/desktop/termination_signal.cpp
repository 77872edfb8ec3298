// SPDX-License-Identifier: MIT
#include "platform/desktop/termination_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace pw {

namespace {

volatile sig_atomic_t g_terminated = 0;
int g_pipe[2] = {-1, -1};

void noteTermination(int) {
  const int saved = errno;
  g_terminated = 1;
  // Non-blocking: a full pipe is readable already.
  const char byte = 1;
  if (::write(g_pipe[1], &byte, 1) < 0) {
    // Nothing to do inside a handler; the flag is set.
  }
  errno = saved;
}

}  // namespace

bool installTerminationHandler() {
  if (g_pipe[0] >= 0) return true;
  // Close-on-exec: a dialog program must not hold the pipe.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = &noteTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  g_pipe[0] = ends[0];
  g_pipe[1] = ends[1];
  if (::sigaction(SIGTERM, &action, nullptr) == 0) return true;
  const int failure = errno;
  ::close(ends[0]);
  ::close(ends[1]);
  g_pipe[0] = g_pipe[1] = -1;
  errno = failure;
  return false;
}

bool terminationRequested() { return g_terminated != 0; }

int terminationFd() { return g_pipe[0]; }

}  // namespace pw

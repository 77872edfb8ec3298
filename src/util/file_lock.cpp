// SPDX-License-Identifier: MIT
#include "util/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace pw {

namespace {

constexpr int kLockTries = 200;
constexpr long kLockWaitNanoseconds = 10 * 1000 * 1000;  // 200 tries of 10 ms: two seconds

}  // namespace

FileLock::FileLock(const std::string& lockPath) {
  // O_NOFOLLOW: a link planted in the lock file's place is not created through.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return;
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const timespec pause{0, kLockWaitNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
  ::close(fd);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace pw

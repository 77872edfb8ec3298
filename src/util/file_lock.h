// SPDX-License-Identifier: MIT
#pragma once
// An exclusive lock on a small lock file beside a file that several copies
// of the game may rewrite, so each re-reads and merges before it writes.

#include <string>

namespace pw {

class FileLock {
 public:
  // Takes the lock on `lockPath`, creating it when needed. A lock that
  // cannot be had (an unwritable folder, another copy stuck holding it for
  // seconds) leaves the caller unlocked: its write then fails or races as it
  // would have without the lock, instead of hanging the game.
  explicit FileLock(const std::string& lockPath);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "util/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace pw {

namespace {

constexpr int kMaxLinkHops = 16;
constexpr char kTemporaryPrefix[] = ".plenkwise-";
// A save takes milliseconds; a temporary this old was left by a killed save.
constexpr time_t kStaleTemporarySeconds = 60;

FileWriteResult failure(const char* what, int error) {
  FileWriteResult result;
  result.ok = false;
  std::snprintf(result.reason, sizeof result.reason, "%s: %s", what, std::strerror(error));
  return result;
}

mode_t modeForNewFile() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself last through a crash; a folder that cannot be
// synced leaves the new file in place all the same.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) {
  }
  ::close(fd);
}

}  // namespace

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool followLinks(std::string& path, int& error) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0 || length >= static_cast<ssize_t>(sizeof target - 1)) {
      error = length < 0 ? errno : ENAMETOOLONG;  // a full buffer may hold a cut target
      return false;
    }
    target[length] = '\0';
    path = target[0] == '/' ? std::string(target) : folderOf(path) + "/" + target;
  }
  error = ELOOP;
  return false;
}

void removeStaleTemporaries(const char* folder) {
  DIR* listing = ::opendir(folder);
  if (listing == nullptr) return;
  const int folderFd = ::dirfd(listing);
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strncmp(entry->d_name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) != 0) continue;
    struct stat info;
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only plain files of our own: another user's or a planted link is not ours to remove.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (now - info.st_mtime < kStaleTemporarySeconds) continue;  // maybe another copy's save in progress
    ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

FileWriteResult writeFileAtomically(const char* path, const void* data, size_t size) {
  std::string target = path;
  int error = 0;
  if (!followLinks(target, error)) return failure("cannot follow the link", error);

  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return failure("not a regular file", EINVAL);
  const mode_t mode = exists ? (existing.st_mode & 07777) : modeForNewFile();

  const std::string folder = folderOf(target);
  removeStaleTemporaries(folder.c_str());
  // A short name of our own, so long target names still fit the folder.
  std::string temporary = folder + "/" + kTemporaryPrefix + "XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure("cannot create a file in the folder", errno);

  // The owner and group are kept where we may give the file away (as root);
  // elsewhere the replacement is ours, as any new file would be.
  if (exists && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
  }
  const bool written = writeAll(fd, data, size) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return failure("cannot write (the disk may be full)", written ? errno : error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return failure("cannot replace the file", error);
  }
  syncFolder(folder);
  return FileWriteResult{};
}

bool makeDirectories(const char* path, std::string& reason) {
  const std::string whole = path;
  size_t at = 0;
  while (at != std::string::npos) {
    at = whole.find('/', at + 1);
    const std::string partial = whole.substr(0, at);
    if (partial.empty() || ::mkdir(partial.c_str(), 0700) == 0) continue;
    const int error = errno;
    struct stat info;
    if (::stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    reason = error == EEXIST ? partial + " is a file, not a folder"
                             : "cannot create " + partial + ": " + std::strerror(error);
    return false;
  }
  return true;
}

bool makeDirectories(const char* path) {
  std::string reason;
  return makeDirectories(path, reason);
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "util/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pw {

namespace {

// ok is false, and errno's text is added only for a real error number; refusals pass 0 and get the
// bare cause. fileSize is 0 unless the caller puts it back.
FileReadResult failure(const char* what, int error) {
  FileReadResult result;
  result.ok = false;
  result.error = error;
  if (error != 0) {
    std::snprintf(result.reason, sizeof result.reason, "%s: %s", what, std::strerror(error));
  } else {
    std::snprintf(result.reason, sizeof result.reason, "%s", what);
  }
  return result;
}

// Called only for a mode that S_ISREG rejected, to name its kind in the reason.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a named pipe, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  return "not a regular file";
}

// Opens without blocking (a pipe with no writer would wait forever) and
// keeps the descriptor only for a regular file.
int openRegular(const char* path, FileReadResult& result) {
  // O_NONBLOCK lets a FIFO with no writer open at once, so fstat can refuse it; O_NOCTTY keeps a
  // terminal from becoming the controlling terminal; O_CLOEXEC keeps the descriptor out of child
  // processes.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result = failure("cannot open", errno);
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    result = failure("cannot open", errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    result = failure(kindOf(info.st_mode), 0);
    ::close(fd);
    return -1;
  }
  // The size fstat reported; the file can still change before it is read.
  result.fileSize = static_cast<size_t>(info.st_size);
  return fd;
}

// Reads until `capacity` bytes or the end of the file.
bool readUpTo(int fd, char* bytes, size_t capacity, size_t& size) {
  // EINTR restarts the read, and a 0 return is the end of the file; on a failed read, `size` still
  // counts the bytes read before it.
  size = 0;
  while (size < capacity) {
    const ssize_t n = ::read(fd, bytes + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    size += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileReadResult readRegularFile(const char* path, void* buffer, size_t capacity, size_t& size) {
  size = 0;
  FileReadResult result;
  const int fd = openRegular(path, result);
  if (fd < 0) return result;
  const bool read = readUpTo(fd, static_cast<char*>(buffer), capacity, size);
  // errno is saved before close can change it; it matters only when the read failed.
  const int error = errno;
  ::close(fd);
  if (!read) {
    const size_t fileSize = result.fileSize;
    result = failure("cannot read", error);
    result.fileSize = fileSize;
  }
  return result;
}

FileReadResult readRegularFile(const char* path, size_t maxBytes, std::string& out) {
  out.clear();
  FileReadResult result;
  const int fd = openRegular(path, result);
  if (fd < 0) return result;
  // Refused by its reported size before any byte is read.
  if (result.fileSize > maxBytes) {
    ::close(fd);
    char what[kReadReasonCapacity];
    std::snprintf(what, sizeof what, "too large (%zu bytes, at most %zu)", result.fileSize, maxBytes);
    const size_t fileSize = result.fileSize;
    result = failure(what, 0);
    result.fileSize = fileSize;
    return result;
  }
  // One byte more than allowed tells a file that grew since it was measured.
  out.resize(maxBytes < result.fileSize + 1 ? maxBytes + 1 : result.fileSize + 1);
  size_t size = 0;
  // A 100-byte file with maxBytes 1000 gets 101 bytes of room, so reading 101 shows that it grew.
  const bool read = readUpTo(fd, out.data(), out.size(), size);
  const int error = errno;
  ::close(fd);
  // A file that shrank since fstat simply yields its shorter content.
  out.resize(size);
  if (!read) return failure("cannot read", error);
  // Only size == maxBytes + 1 can get past the limit, since the buffer is no larger.
  if (size > maxBytes) {
    out.clear();
    return failure("too large (it grew while read)", 0);
  }
  return result;
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// Whether a file was replaced since it was last looked at: an atomic save
// renames a new file into place, so its inode changes at least.

#include <sys/stat.h>

namespace pw {

struct FileStamp {
  ino_t inode = 0;
  time_t changed = 0;
  off_t size = -1;  // -1: no such regular file

  static FileStamp of(const char* path) {
    FileStamp stamp;
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.inode = info.st_ino;
    stamp.changed = info.st_mtime;
    stamp.size = info.st_size;
    return stamp;
  }

  bool exists() const { return size >= 0; }
  bool operator==(const FileStamp& other) const {
    return inode == other.inode && changed == other.changed && size == other.size;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

}  // namespace pw

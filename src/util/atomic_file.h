// SPDX-License-Identifier: MIT
#pragma once
// Replacing a file so that a crash, a full disk or a planted file never
// leaves it half written: the bytes go to a fresh temporary file of our own
// in the same folder, which is flushed and then renamed over the target.

#include <cstddef>
#include <string>

namespace pw {

constexpr size_t kWriteReasonCapacity = 160;

struct FileWriteResult {
  bool ok = true;
  char reason[kWriteReasonCapacity] = {};  // on failure: one line, the cause without the path
};

// Writes `size` bytes as the new content of `path`.
// - The temporary file is created exclusively with a unique name, so an
//   existing file or symlink is never written through.
// - An existing target keeps its permission bits; a new one gets the usual
//   0666 less the umask.
// - A symlink at `path` is kept: the file it points to is replaced.
// - Temporaries of our own left in the folder by a killed save are removed.
// On failure the old file is untouched and no temporary file is left.
FileWriteResult writeFileAtomically(const char* path, const void* data, size_t size);

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string folderOf(const std::string& path);

// Follows symlinks at `path` (also dangling ones) to the file a save would
// replace; false with `error` when the chain is broken or loops.
bool followLinks(std::string& path, int& error);

// Removes our own temporary files older than a minute from `folder`: what a
// save killed between creating and renaming its temporary leaves behind.
void removeStaleTemporaries(const char* folder);

// Creates `path` and its missing parents as folders (mode 0700 for new ones).
// On failure `reason` names the part in the way and why.
bool makeDirectories(const char* path, std::string& reason);
bool makeDirectories(const char* path);

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// Small text files that belong to the player (settings, progress): read
// whole with a size limit, and replaced atomically in a folder made on demand.
// Nothing the game could not read is ever written over: a file it refused
// is left as it is, or moved aside when it is a broken plain file of ours.

#include <cstddef>
#include <string>

#include "util/file_lock.h"

namespace pw {

enum class UserFileRead { Read, Missing, Failed };

// Missing: there is no such file (nothing to say). Failed: `reason` says why
// (unreadable, larger than maxBytes, not a plain file).
UserFileRead readUserFile(const std::string& path, size_t maxBytes, std::string& text, std::string& reason);

// Whether `path` may be replaced: a symlink there must lead to a file inside
// the player's own folders (home and the XDG folders), never out of them.
bool mayReplaceUserFile(const std::string& path, std::string& reason);

// Creates the file's folder when needed, then replaces the file atomically
// (refusing a symlink that leads out of the player's folders).
bool replaceUserFile(const std::string& path, const std::string& text, std::string& reason);

// Renames a file the game cannot use to "NAME.broken-<time>" so that a new
// one can be written without losing it. Only a plain file owned by us is
// moved; `movedTo` names where it went.
bool moveUserFileAside(const std::string& path, std::string& movedTo, std::string& reason);

// One read-merge-write of a player's file by one copy of the game: the
// folder is made and "NAME.lock" beside the file is locked for the
// object's lifetime, so another copy's read and write wait for ours.
class UserFileUpdate {
 public:
  explicit UserFileUpdate(const std::string& path);
  // False when the folder could not be made; `reason` says why.
  bool ready(std::string& reason) const;

 private:
  static std::string prepareFolder(const std::string& path);

  std::string folderProblem_;
  FileLock lock_;
};

}  // namespace pw

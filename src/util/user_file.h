#pragma once
// Small text files that belong to the player (settings, progress): read
// whole with a size limit, and replaced atomically in a folder made on demand.

#include <cstddef>
#include <string>

namespace pw {

enum class UserFileRead { Read, Missing, Failed };

// Missing: there is no such file (nothing to say). Failed: `reason` says why
// (unreadable, larger than maxBytes).
UserFileRead readUserFile(const std::string& path, size_t maxBytes, std::string& text, std::string& reason);

// Creates the file's folder when needed, then replaces the file atomically.
bool replaceUserFile(const std::string& path, const std::string& text, std::string& reason);

}  // namespace pw

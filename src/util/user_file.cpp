#include "util/user_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "util/atomic_file.h"
#include "util/regular_file.h"

namespace pw {

UserFileRead readUserFile(const std::string& path, size_t maxBytes, std::string& text, std::string& reason) {
  // A pipe or a folder planted at the path is refused without waiting on it.
  const FileReadResult read = readRegularFile(path.c_str(), maxBytes, text);
  if (read.ok) return UserFileRead::Read;
  if (read.error == ENOENT) return UserFileRead::Missing;
  reason = read.reason;
  return UserFileRead::Failed;
}

bool replaceUserFile(const std::string& path, const std::string& text, std::string& reason) {
  if (path.empty()) {
    reason = "no home folder";
    return false;
  }
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!folder.empty() && !makeDirectories(folder.c_str())) {
    reason = "cannot create " + folder + ": " + std::strerror(errno);
    return false;
  }
  const FileWriteResult written = writeFileAtomically(path.c_str(), text.data(), text.size());
  if (!written.ok) reason = written.reason;
  return written.ok;
}

}  // namespace pw

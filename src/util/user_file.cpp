#include "util/user_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "util/atomic_file.h"

namespace pw {

UserFileRead readUserFile(const std::string& path, size_t maxBytes, std::string& text, std::string& reason) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (errno == ENOENT) return UserFileRead::Missing;
    reason = std::strerror(errno);
    return UserFileRead::Failed;
  }
  text.assign(maxBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    reason = "cannot read it";
    return UserFileRead::Failed;
  }
  if (text.size() > maxBytes) {
    reason = "it is too large";
    return UserFileRead::Failed;
  }
  return UserFileRead::Read;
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

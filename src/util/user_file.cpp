// SPDX-License-Identifier: MIT
#include "util/user_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "util/atomic_file.h"
#include "util/regular_file.h"

namespace pw {

namespace {

// The real path of an existing folder, or "" when it cannot be resolved.
std::string resolvedFolder(const std::string& folder) {
  // realpath follows every link and needs the folder to exist; the buffer is used only on success.
  char resolved[PATH_MAX];
  return ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Compares whole path components: with root /home/p, both /home/p and /home/p/x pass but /home/pq
// does not, and a root of / holds every path.
bool insideFolder(const std::string& path, const char* folderVariable) {
  const char* folder = std::getenv(folderVariable);
  if (folder == nullptr || folder[0] != '/') return false;
  const std::string root = resolvedFolder(folder);
  if (root.empty()) return false;
  if (root == "/") return true;
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// Where a symlink at `path` finally leads, with its folder resolved (the
// file itself may not exist yet); "" when the chain cannot be followed.
std::string linkDestination(const std::string& path) {
  std::string at = path;
  int error = 0;
  if (!followLinks(at, error)) return "";
  const std::string folder = resolvedFolder(folderOf(at));
  // The last component is appended unresolved after the folder's real path.
  return folder.empty() ? "" : folder + "/" + at.substr(at.rfind('/') + 1);
}

std::string timeStamp() {
  const time_t now = std::time(nullptr);
  tm local{};
  char text[32];
  // If local time or formatting fails, the raw count of seconds since the epoch is used.
  if (::localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) == 0) {
    return std::to_string(static_cast<long long>(now));
  }
  return text;
}

}  // namespace

UserFileRead readUserFile(const std::string& path, size_t maxBytes, std::string& text, std::string& reason) {
  // A pipe or a folder planted at the path is refused without waiting on it.
  const FileReadResult read = readRegularFile(path.c_str(), maxBytes, text);
  // Only ENOENT counts as Missing; any other failure, including a refusal with error 0, fills
  // `reason`, which is left alone otherwise.
  if (read.ok) return UserFileRead::Read;
  if (read.error == ENOENT) return UserFileRead::Missing;
  reason = read.reason;
  return UserFileRead::Failed;
}

bool mayReplaceUserFile(const std::string& path, std::string& reason) {
  struct stat info;
  // lstat looks at the link itself, not its target; a path that cannot be examined, or that is not
  // a link, may be replaced.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  const std::string destination = linkDestination(path);
  // An empty destination matches no folder, so a link that cannot be followed is refused.
  for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    if (!destination.empty() && insideFolder(destination, folder)) return true;
  }
  reason = "it is a link out of the player's folders";
  return false;
}

bool replaceUserFile(const std::string& path, const std::string& text, std::string& reason) {
  if (path.empty()) {
    reason = "no home folder";
    return false;
  }
  const std::string folder = folderOf(path);
  // The folder is made before the link check, so a refused write can still leave a new folder
  // behind.
  if (!makeDirectories(folder.c_str(), reason)) return false;
  if (!mayReplaceUserFile(path, reason)) {
    reason = "the file there is kept as it is: " + reason;
    return false;
  }
  const FileWriteResult written = writeFileAtomically(path.c_str(), text.data(), text.size());
  if (!written.ok) reason = written.reason;
  return written.ok;
}

bool moveUserFileAside(const std::string& path, std::string& movedTo, std::string& reason) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  // lstat means a link is refused rather than followed, and only files owned by the effective user
  // are moved.
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    reason = "it is not a plain file of ours";
    return false;
  }
  const std::string stamp = path + ".broken-" + timeStamp();
  movedTo = stamp;
  // Never over an earlier broken copy: a second one in the same second gets a number.
  for (int n = 2; ::access(movedTo.c_str(), F_OK) == 0 || errno != ENOENT; ++n) {
    if (n > 99) {
      reason = "no free name to move it aside to";
      return false;
    }
    movedTo = stamp + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), movedTo.c_str()) != 0) {
    reason = std::string("cannot move it aside: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Members initialise in declaration order, folderProblem_ before lock_, so the lock file is named
// only after the folder is made; when it could not be, lock_ gets an empty path.
UserFileUpdate::UserFileUpdate(const std::string& path)
    : folderProblem_(prepareFolder(path)), lock_(folderProblem_.empty() ? path + ".lock" : std::string()) {}

std::string UserFileUpdate::prepareFolder(const std::string& path) {
  if (path.empty()) return "no home folder";
  std::string reason;
  return makeDirectories(folderOf(path).c_str(), reason) ? std::string() : reason;
}

// Reports the folder's failure from construction; nothing is retried.
bool UserFileUpdate::ready(std::string& reason) const {
  if (folderProblem_.empty()) return true;
  reason = folderProblem_;
  return false;
}

}  // namespace pw

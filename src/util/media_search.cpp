// SPDX-License-Identifier: MIT
#include "util/media_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace pw {

namespace {

constexpr size_t kMinimumCapacity = 10;

using PathBuffer = char[kMediaPathCapacity];

bool statExists(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0;
}

// Formats into a buffer of `capacity` characters; false when the result did
// not fit (out then holds it cut to capacity - 1, terminated: not a path).
bool formatBounded(char* out, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool formatBounded(char* out, size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(out, capacity, format, args);
  va_end(args);
  return written >= 0 && static_cast<size_t>(written) < capacity;
}

struct Search {
  PathProbe exists;
  PathBuffer exeFolder = {};
  PathBuffer exeName = {};  // the executable's file name without its extension
  char* out;
  size_t capacity;

  // Candidate into out; true when it fits and exists.
  bool tryCandidate(const char* format, const char* a, const char* b = nullptr, const char* c = nullptr) {
    return formatBounded(out, capacity, format, a, b, c) && exists(out);
  }

  bool tryNames(const char* n) {
    if (tryCandidate("%s", n) || tryCandidate("../%s", n) || tryCandidate("../../%s", n)) return true;
    // Without a known executable these candidates would name the root.
    if (exeFolder[0] == '\0') return false;
    return tryCandidate("%s/%s", exeFolder, n) || tryCandidate("%s/../%s", exeFolder, n) ||
           tryCandidate("%s/../../%s", exeFolder, n) || tryCandidate("%s/../%s/%s", exeFolder, exeName, n) ||
           tryCandidate("%s/../../%s/%s", exeFolder, exeName, n);
  }

  // From start towards the root, which is never tested itself.
  bool searchUp(const char* start, const char* leaf) {
    PathBuffer folder;
    fullPath(start, folder);
    PathBuffer candidate;
    while (folder[0] != '\0' && std::strcmp(folder, "/") != 0) {
      if (formatBounded(candidate, sizeof candidate, "%s/%s", folder, leaf) && exists(candidate) &&
          formatBounded(out, capacity, "%s", candidate)) {
        return true;
      }
      // The parent is the folder without its last component: always shorter.
      *std::strrchr(folder, '/') = '\0';
      if (folder[0] == '\0') return false;  // the root itself is never tested
    }
    return false;
  }
};

// Empty when unknown; a path that fills the buffer may have been cut.
void readExecutablePath(PathBuffer& path) {
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  path[n > 0 && static_cast<size_t>(n) < sizeof path - 1 ? n : 0] = '\0';
}

// exeFolder: everything before the last '/'; exeName: the rest without its
// extension. A path without '/' is all folder and no name.
void splitExecutablePath(const char* exePath, Search& search) {
  const char* slash = std::strrchr(exePath, '/');
  if (slash == nullptr) {
    formatBounded(search.exeFolder, sizeof search.exeFolder, "%s", exePath);
    search.exeName[0] = '\0';
    return;
  }
  formatBounded(search.exeFolder, sizeof search.exeFolder, "%.*s", static_cast<int>(slash - exePath), exePath);
  formatBounded(search.exeName, sizeof search.exeName, "%s", slash + 1);
  if (char* dot = std::strrchr(search.exeName, '.')) *dot = '\0';
}

}  // namespace

void fullPath(const char* path, char (&out)[kMediaPathCapacity]) {
  out[0] = '\0';
  char joined[2 * kMediaPathCapacity + 2];
  if (path[0] == '/') {
    if (!formatBounded(joined, sizeof joined, "%s", path)) return;
  } else {
    PathBuffer cwd;
    if (::getcwd(cwd, sizeof cwd) == nullptr) return;
    if (!formatBounded(joined, sizeof joined, "%s/%s", cwd, path)) return;
  }
  // Resolve component by component into `resolved`; `ends` remembers where
  // each kept component ends so ".." can drop the last one.
  char resolved[sizeof joined] = {};
  size_t length = 0;
  size_t ends[sizeof joined / 2 + 1];
  size_t depth = 0;
  for (const char* p = joined; *p != '\0';) {
    while (*p == '/') ++p;
    const char* end = p;
    while (*end != '\0' && *end != '/') ++end;
    const size_t size = static_cast<size_t>(end - p);
    if (size == 0 || (size == 1 && p[0] == '.')) {
      // nothing to keep
    } else if (size == 2 && p[0] == '.' && p[1] == '.') {
      if (depth > 0) length = --depth > 0 ? ends[depth - 1] : 0;
    } else {
      resolved[length++] = '/';
      std::memcpy(resolved + length, p, size);
      length += size;
      ends[depth++] = length;
    }
    p = end;
  }
  resolved[length] = '\0';
  if (!formatBounded(out, sizeof out, "%s", length == 0 ? "/" : resolved)) out[0] = '\0';
}

Status findMediaFile(char* out, size_t capacity, const char* name) {
  return findMediaFile(MediaSearchOrigin{}, out, capacity, name);
}

Status findMediaFile(const MediaSearchOrigin& origin, char* out, size_t capacity, const char* name) {
  if (name == nullptr || name[0] == '\0' || out == nullptr || capacity < kMinimumCapacity) return kInvalidArgument;

  Search search;
  search.exists = origin.exists != nullptr ? origin.exists : statExists;
  search.out = out;
  search.capacity = capacity;
  PathBuffer exePath;
  if (origin.executablePath != nullptr) {
    if (!formatBounded(exePath, sizeof exePath, "%s", origin.executablePath)) exePath[0] = '\0';
  } else {
    readExecutablePath(exePath);
  }
  splitExecutablePath(exePath, search);

  PathBuffer inMedia;
  const bool mediaFits = formatBounded(inMedia, sizeof inMedia, "media/%s", name);
  if (search.tryNames(name) || (mediaFits && search.tryNames(inMedia))) return kOk;
  if (search.searchUp(".", name) || (search.exeFolder[0] != '\0' && search.searchUp(search.exeFolder, name))) {
    return kOk;
  }
  if (mediaFits &&
      (search.searchUp(".", inMedia) || (search.exeFolder[0] != '\0' && search.searchUp(search.exeFolder, inMedia)))) {
    return kOk;
  }
  // Last, where an install puts the files: PREFIX/share/plenkwise beside
  // PREFIX/bin, so an installed game starts from any folder.
  if (search.exeFolder[0] != '\0' &&
      search.tryCandidate("%s/../%s/%s", search.exeFolder, kInstalledMediaFolder, name)) {
    return kOk;
  }
  formatBounded(out, capacity, "%s", name);
  return kNotFound;
}

}  // namespace pw

namespace pw {

std::string describeFailedSearch(const char* name) {
  char cwd[kMediaPathCapacity];
  fullPath(".", cwd);
  char exe[kMediaPathCapacity];
  readExecutablePath(exe);
  if (char* slash = std::strrchr(exe, '/')) *slash = '\0';
  char installed[kMediaPathCapacity];
  fullPath((std::string(exe) + "/../" + kInstalledMediaFolder).c_str(), installed);
  return std::string("cannot find \"") + name + "\": looked in " + cwd + " and the folders above it, in " + exe +
         " (the program's folder) and the folders around it, in a \"media\" folder of each, and in " + installed;
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "platform/web/web_storage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "game/progress.h"
#include "game/settings.h"

namespace pw {

namespace {

struct Seen {
  ino_t inode = 0;
  time_t changed = 0;
  off_t size = -1;

  bool operator!=(const Seen& other) const {
    return inode != other.inode || changed != other.changed || size != other.size;
  }
};

// An atomic save renames a new file into place: a new inode at least.
Seen look(const std::string& path) {
  Seen seen;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return seen;
  seen.inode = info.st_ino;
  seen.changed = info.st_mtime;
  seen.size = info.st_size;
  return seen;
}

}  // namespace

void syncPlayerStorageIfChanged() {
  static const std::string settings = settingsPath();
  static const std::string progress = progressPath();
  static Seen settingsSeen = look(settings);
  static Seen progressSeen = look(progress);
  const Seen settingsNow = look(settings);
  const Seen progressNow = look(progress);
  if (!(settingsNow != settingsSeen) && !(progressNow != progressSeen)) return;
  settingsSeen = settingsNow;
  progressSeen = progressNow;
  EM_ASM(if (Module.savePlayerStorage) Module.savePlayerStorage(););
}

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <string>

#include "game/progress.h"
#include "game/settings.h"
#include "platform/web/file_stamp.h"

namespace pw {

void syncPlayerStorageIfChanged() {
  static const std::string settings = settingsPath();
  static const std::string progress = progressPath();
  // These two stamps are taken on the first call only, so the files as the game started with them
  // never count as changed; only a save in a later turn leads to a write-back.
  static FileStamp settingsSeen = FileStamp::of(settings.c_str());
  static FileStamp progressSeen = FileStamp::of(progress.c_str());
  const FileStamp settingsNow = FileStamp::of(settings.c_str());
  const FileStamp progressNow = FileStamp::of(progress.c_str());
  if (settingsNow == settingsSeen && progressNow == progressSeen) return;
  // Both stamps are refreshed together, so one save gives one write-back rather than one on every
  // turn.
  settingsSeen = settingsNow;
  progressSeen = progressNow;
  EM_ASM(if (Module.savePlayerStorage) Module.savePlayerStorage(););
}

}  // namespace pw

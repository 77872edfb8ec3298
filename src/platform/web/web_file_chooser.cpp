// SPDX-License-Identifier: MIT
#include "platform/web/web_file_chooser.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "util/atomic_file.h"

namespace pw {

namespace {

// clang-format off
EM_JS(void, startLevelPicker, (), {
  if (Module.pickLevelFile) Module.pickLevelFile();
});

// The name typed, or an empty string when the question was cancelled.
EM_JS(void, askLevelName, (char* out, int capacity), {
  var name = window.prompt("Save the level as", "level.lev");
  stringToUTF8(name === null ? "" : name, out, capacity);
});

EM_JS(int, askYesNo, (const char* question), {
  return window.confirm(UTF8ToString(question)) ? 1 : 0;
});

EM_JS(void, offerDownload, (const char* path), {
  if (Module.downloadFile) Module.downloadFile(UTF8ToString(path));
});
// clang-format on

// A name typed into the page is a file name in the levels folder, nothing more.
bool plainFileName(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '/' || static_cast<unsigned char>(*c) < 0x20) return false;
  }
  return true;
}

bool look(const std::string& path, ino_t& inode, time_t& changed) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  inode = info.st_ino;
  changed = info.st_mtime;
  return true;
}

}  // namespace

void WebFileChooser::chooseSave(FileChoice& choice) {
  char name[256];
  askLevelName(name, sizeof name);
  if (name[0] == '\0') {
    choice.outcome = DialogOutcome::Cancelled;
    return;
  }
  if (!plainFileName(name) || !makeDirectories(kWebLevelsFolder)) {
    choice.outcome = DialogOutcome::Failed;
    std::snprintf(choice.reason, sizeof choice.reason, "not a file name: use letters, digits and dots");
    return;
  }
  choice.outcome = DialogOutcome::Accepted;
  std::snprintf(choice.path, sizeof choice.path, "%s/%s", kWebLevelsFolder, name);
}

void WebFileChooser::chooseOpen(FileChoice& choice) {
  startLevelPicker();
  choice.outcome = DialogOutcome::Cancelled;  // the file arrives later, through the page
}

// The levels folder holds the page's working copies; the download saved
// from them never replaces anything without the browser asking.
void WebFileChooser::confirmOverwrite(const char* path, FileChoice& answer) {
  (void)path;
  answer.outcome = DialogOutcome::Accepted;
}

void WebFileChooser::askSaveChanges(const char* name, FileChoice& answer) {
  char question[300];
  std::snprintf(question, sizeof question, "%s has unsaved changes. Save them first?", name);
  if (askYesNo(question) != 0) {
    answer.outcome = DialogOutcome::Accepted;
    return;
  }
  const bool discard = askYesNo("Quit without saving? Cancel goes back to the editor.") != 0;
  answer.outcome = discard ? DialogOutcome::Declined : DialogOutcome::Cancelled;
}

void WebFileChooser::noteArrived(const char* path) {
  Seen now;
  if (look(path, now.inode, now.changed)) seen_[path] = now;
}

void WebFileChooser::deliverSavedFiles() {
  DIR* folder = ::opendir(kWebLevelsFolder);
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] == '.') continue;  // also a save's temporary file
    const std::string path = std::string(kWebLevelsFolder) + "/" + entry->d_name;
    Seen now;
    if (!look(path, now.inode, now.changed)) continue;
    const auto known = seen_.find(path);
    if (known != seen_.end() && known->second.inode == now.inode && known->second.changed == now.changed) continue;
    seen_[path] = now;
    offerDownload(path.c_str());
  }
  ::closedir(folder);
}

}  // namespace pw

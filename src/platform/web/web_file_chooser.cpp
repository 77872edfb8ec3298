// SPDX-License-Identifier: MIT
#include "platform/web/web_file_chooser.h"

#include <SDL.h>
#include <emscripten.h>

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

// The page's own dialogs take the keyboard while open: the release of the
// key that asked (Esc) never reaches the game, which would take the next
// press of it for a key held down. Every key is let go once they close.
void afterPageDialog() { SDL_ResetKeyboard(); }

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

// Whether `path` names a file directly in the levels folder.
bool inLevelsFolder(const char* path) {
  const size_t folder = std::strlen(kWebLevelsFolder);
  return std::strncmp(path, kWebLevelsFolder, folder) == 0 && path[folder] == '/' &&
         std::strchr(path + folder + 1, '/') == nullptr;
}

}  // namespace

void WebFileChooser::chooseSave(FileChoice& choice) {
  char name[256];
  askLevelName(name, sizeof name);
  afterPageDialog();
  if (name[0] == '\0') {
    choice.outcome = DialogOutcome::Cancelled;
    return;
  }
  if (!plainFileName(name)) {
    choice.outcome = DialogOutcome::Failed;
    std::snprintf(choice.reason, sizeof choice.reason, "not a file name: a name without slashes");
    return;
  }
  std::string reason;
  if (!makeDirectories(kWebLevelsFolder, reason)) {
    choice.outcome = DialogOutcome::Failed;
    std::snprintf(choice.reason, sizeof choice.reason, "%s", reason.c_str());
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
  const bool save = askYesNo(question) != 0;
  const bool discard = !save && askYesNo("Quit without saving? Cancel goes back to the editor.") != 0;
  afterPageDialog();
  answer.outcome = save ? DialogOutcome::Accepted : discard ? DialogOutcome::Declined : DialogOutcome::Cancelled;
}

void WebFileChooser::noteArrived(const char* path) { seen_[path] = FileStamp::of(path); }

void WebFileChooser::deliverSavedFile(const char* editedPath) {
  if (!inLevelsFolder(editedPath)) return;
  const FileStamp now = FileStamp::of(editedPath);
  const auto known = seen_.find(editedPath);
  if (!now.exists() || (known != seen_.end() && known->second == now)) return;
  seen_[editedPath] = now;
  offerDownload(editedPath);
}

}  // namespace pw

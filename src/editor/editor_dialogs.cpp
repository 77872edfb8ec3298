// SPDX-License-Identifier: MIT
#include "editor/editor_dialogs.h"

#include <sys/stat.h>

#include <cstring>

#include "editor/editor.h"
#include "level/level.h"
#include "level/level_file.h"

namespace pw {

namespace {

const char kLevelExtension[] = ".lev";

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// "levels/", "levels/." and "levels/.." name a folder: with the extension
// added they would become a hidden file such as "levels/.lev".
bool namesFolder(const char* path) {
  const char* name = baseName(path);
  return name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool hasExtension(const char* path) {
  const char* name = baseName(path);
  const char* dot = std::strrchr(name, '.');
  // A leading dot marks a hidden file, not an extension.
  return dot != nullptr && dot != name;
}

bool exists(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0;
}

// Asks the chooser; false when there is nothing to act on (cancelled, or
// failed with the reason shown).
bool choose(Editor& editor, FileChooser* chooser, bool save, FileChoice& choice) {
  if (chooser == nullptr) {
    editor.message.show("No file chooser: install zenity or kdialog");
    return false;
  }
  if (save) {
    chooser->chooseSave(choice);
  } else {
    chooser->chooseOpen(choice);
  }
  if (choice.outcome == DialogOutcome::Failed) {
    editor.message.show("%s", choice.reason);
    return false;
  }
  if (choice.outcome != DialogOutcome::Accepted) return false;  // cancelled, or the program is ending
  if (choice.path[0] == '\0') {
    editor.message.show("No file was chosen");
    return false;
  }
  return true;
}

// The chooser confirmed the name it returned; a name changed here must be
// confirmed again.
bool addExtension(Editor& editor, FileChooser& chooser, FileChoice& choice) {
  if (hasExtension(choice.path)) return true;
  const size_t length = std::strlen(choice.path);
  if (length + sizeof kLevelExtension > sizeof choice.path) {
    editor.message.show("Not saved: the file name is too long");
    return false;
  }
  std::memcpy(choice.path + length, kLevelExtension, sizeof kLevelExtension);
  if (!exists(choice.path)) return true;
  FileChoice answer;
  chooser.confirmOverwrite(choice.path, answer);
  if (answer.outcome == DialogOutcome::Failed) editor.message.show("%s", answer.reason);
  return answer.outcome == DialogOutcome::Accepted;
}

}  // namespace

void saveWithDialog(Level& level, Editor& editor, FileChooser* chooser) {
  FileChoice choice;
  if (!choose(editor, chooser, true, choice)) return;
  if (namesFolder(choice.path)) {
    editor.message.show("Not saved: %s is a folder, not a file name", choice.path);
    return;
  }
  if (!addExtension(editor, *chooser, choice)) return;
  const LevelFileResult result = saveFile(level, choice.path);
  if (!result.ok()) {
    editor.message.show("Save failed: %s", result.reason);
    return;
  }
  editor.history.noteSaved(editor.file, choice.path);
  editor.message.show("Saved %s", baseName(editor.file.path));
}

void openWithDialog(Level& level, Editor& editor, FileChooser* chooser) {
  FileChoice choice;
  if (!choose(editor, chooser, false, choice)) return;
  openLevelFile(level, editor, choice.path);
}

bool openLevelFile(Level& level, Editor& editor, const char* path) {
  editor.history.beginChange(level);
  const LevelFileResult result = loadFile(level, path);
  if (!result.ok()) {
    editor.message.show("Open failed: %s", result.reason);
    return false;
  }
  editor.history.commitDocument(level, editor.file, path, true);
  // The slots now hold the opened level's particles.
  editor.dragged = nullptr;
  editor.pending = nullptr;
  editor.dragMoved = false;
  editor.message.show("Opened %s", baseName(editor.file.path));
  return true;
}

namespace {

// Save without asking where when the level already has a file.
void saveInPlace(Level& level, Editor& editor, FileChooser* chooser) {
  if (editor.file.path[0] == '\0') return saveWithDialog(level, editor, chooser);
  const LevelFileResult result = saveFile(level, editor.file.path);
  if (!result.ok()) {
    editor.message.show("Save failed: %s", result.reason);
    return;
  }
  editor.history.noteSaved(editor.file, editor.file.path);
}

}  // namespace

bool confirmQuit(Level& level, Editor& editor, FileChooser* chooser) {
  if (!hasUnsavedChanges(editor) || editor.quitArmed) return true;
  FileChoice answer;
  if (chooser != nullptr) {
    const char* name = editor.file.path[0] != '\0' ? baseName(editor.file.path) : "untitled";
    chooser->askSaveChanges(name, answer);
    editor.dialogShown = true;
  } else {
    answer.outcome = DialogOutcome::Failed;
  }
  switch (answer.outcome) {
    case DialogOutcome::Accepted:
      saveInPlace(level, editor, chooser);
      return !hasUnsavedChanges(editor);
    case DialogOutcome::Declined:
      return true;
    case DialogOutcome::Cancelled:
    case DialogOutcome::Interrupted:  // the ending program saves a recovery copy instead
      return false;
    case DialogOutcome::Failed:
      break;
  }
  editor.quitArmed = true;
  editor.message.show("Unsaved changes and no dialog to ask: Esc again quits without saving");
  return false;
}

}  // namespace pw

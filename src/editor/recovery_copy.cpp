// SPDX-License-Identifier: MIT
#include "editor/recovery_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/editor.h"
#include "level/level.h"
#include "level/level_file.h"
#include "util/atomic_file.h"
#include "util/display_text.h"
#include "util/regular_file.h"
#include "util/user_dirs.h"

namespace pw {

namespace {

// The level copy and the file name kept with it both sit in the state folder; all three strings
// stay empty until recoveryPaths fills them.
struct RecoveryPaths {
  std::string folder;
  std::string level;
  std::string name;  // holds the path of the file the level belongs to
};

// False when there is no state folder (no absolute XDG_STATE_HOME or HOME).
bool recoveryPaths(RecoveryPaths& out) {
  out.folder = userDirectory(UserDir::State);
  if (out.folder.empty()) return false;
  out.level = out.folder + "/" + kRecoveryLevelName;
  out.name = out.folder + "/" + kRecoveryPathName;
  return true;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A file that is already missing counts as removed, so clearing a copy that has no name file, or
// clearing one twice, still succeeds.
bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

RecoveryNote failed(const std::string& text) {
  RecoveryNote note;
  note.ok = false;
  note.text = text;
  return note;
}

// The kept file name, or "" when there is none (or it is not a path).
std::string readOriginalPath(const std::string& file) {
  char buffer[kChosenPathCapacity];
  size_t size = 0;
  const FileReadResult read = readRegularFile(file.c_str(), buffer, sizeof buffer, size);
  // An empty file, one holding a NUL byte, or one whose size reaches the buffer's capacity all
  // count as no name, so a returned path always fits the editor's path field with room for its
  // terminator.
  if (!read.ok || size == 0 || size >= sizeof buffer || std::memchr(buffer, '\0', size) != nullptr) return "";
  return std::string(buffer, size);
}

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// The name of the file the copy belongs to, as the question and the
// message show it.
std::string shownName(const std::string& original) {
  if (original.empty()) return "an untitled level";
  char shown[kChosenPathCapacity];
  // Only the part after the last slash is shown, passed through escapeControls so that a path with
  // control characters cannot break the question or the message.
  escapeControls(baseName(original.c_str()), shown, sizeof shown);
  return shown;
}

RecoveryOffer restore(Level& level, Editor& editor, const RecoveryPaths& paths, const std::string& original) {
  RecoveryOffer offer;
  const LevelFileResult loaded = loadFile(level, paths.level.c_str());
  // On a failed load no file is removed and the outcome is Kept, so the same copy is offered again
  // at the next start.
  if (!loaded.ok()) {
    offer.outcome = RecoveryOutcome::Kept;
    offer.note.ok = false;
    offer.note.text = "cannot restore unsaved changes: " + printableText(loaded.reason) + "; the copy stays";
    editor.message.show("Cannot restore unsaved changes: %s", loaded.reason);
    return offer;
  }
  // The restored level becomes the only step, unsaved and under the original path, so nothing
  // before it can be undone and the title names the old file.
  editor.history.startOver(level, editor.file, original.c_str());
  editor.dragged = nullptr;
  editor.pending = nullptr;
  editor.message.show("Restored unsaved changes to %s", shownName(original).c_str());
  offer.outcome = RecoveryOutcome::Restored;
  // The new document number lets settleRestoredCopy later tell whether the editor still holds this
  // restored document.
  offer.document = editor.file.document;
  return offer;
}

}  // namespace

RecoveryNote keepRecoveryCopy(Level& level, const Editor& editor) {
  // With nothing unsaved, no file is written or removed and the default note is returned.
  if (!hasUnsavedChanges(editor)) return RecoveryNote{};
  RecoveryPaths paths;
  if (!recoveryPaths(paths)) return failed("unsaved changes lost: no folder to keep them in (HOME is not set)");
  if (!makeDirectories(paths.folder.c_str())) {
    return failed("unsaved changes lost: cannot make " + printableText(paths.folder) + ": " + std::strerror(errno));
  }
  // The name first, so a new copy is never offered under an older copy's name.
  const char* original = editor.file.path;
  if (original[0] != '\0') {
    const FileWriteResult named = writeFileAtomically(paths.name.c_str(), original, std::strlen(original));
    if (!named.ok)
      return failed("unsaved changes lost: cannot write " + printableText(paths.name) + ": " + named.reason);
  } else if (!removeFile(paths.name)) {
    return failed("unsaved changes lost: cannot remove " + printableText(paths.name) + ": " + std::strerror(errno));
  }
  const LevelFileResult saved = saveFile(level, paths.level.c_str());
  if (!saved.ok()) return failed(std::string("unsaved changes lost: ") + saved.reason);
  RecoveryNote note;
  note.text = "unsaved changes kept in " + printableText(paths.level) + "; the editor offers them at its next start";
  return note;
}

RecoveryOffer offerRecoveryCopy(Level& level, Editor& editor, FileChooser* chooser) {
  RecoveryOffer offer;
  RecoveryPaths paths;
  // With no level copy there is nothing to offer; a name file left alone is ignored.
  if (!recoveryPaths(paths) || !exists(paths.level)) return offer;
  const std::string original = readOriginalPath(paths.name);
  FileChoice answer;
  if (chooser != nullptr) {
    chooser->askRestoreRecovery(shownName(original).c_str(), answer);
  } else {
    // Without a chooser the answer is Failed, which falls through to Kept below and adds the
    // reason to the note.
    answer.outcome = DialogOutcome::Failed;
    std::snprintf(answer.reason, sizeof answer.reason, "no dialog to ask with");
  }
  if (answer.outcome == DialogOutcome::Accepted) return restore(level, editor, paths, original);
  if (answer.outcome == DialogOutcome::Declined) {
    offer.outcome = RecoveryOutcome::Discarded;
    if (!discardRecoveryCopy())
      offer.note = failed("cannot delete " + printableText(paths.level) + ": " + std::strerror(errno));
    return offer;
  }
  offer.outcome = RecoveryOutcome::Kept;
  offer.note.text = "unsaved changes to " + shownName(original) + " are kept in " + printableText(paths.level);
  if (answer.outcome == DialogOutcome::Failed) {
    offer.note.text += std::string(" (") + answer.reason + ": install zenity or kdialog to be offered them)";
  }
  return offer;
}

bool settleRestoredCopy(const Editor& editor, const RecoveryOffer& offer) {
  // An offer that was not a restore needs nothing. The copy is deleted only while the editor is
  // still on the restored document: opening or starting another document gives the file a new
  // number, and the copy then stays.
  if (offer.outcome != RecoveryOutcome::Restored || editor.file.document != offer.document) return true;
  return discardRecoveryCopy();
}

bool discardRecoveryCopy() {
  RecoveryPaths paths;
  // With no state folder there can be no copy, so there is nothing to delete. If removing the
  // level fails, the name is left too, and errno still holds that failure for the caller's
  // message.
  if (!recoveryPaths(paths)) return true;
  // The level first: a name alone is never offered.
  return removeFile(paths.level) && removeFile(paths.name);
}

}  // namespace pw

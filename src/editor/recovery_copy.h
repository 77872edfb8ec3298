// SPDX-License-Identifier: MIT
#pragma once
// A copy of the editor's unsaved changes, kept when the editor is ended from
// outside (SIGTERM) and offered when it next starts. The copy is a level
// file, editor-recovery.lev, with the path of the file the level belongs to
// (if it has one) in editor-recovery.path beside it, both in the user's
// state folder ($XDG_STATE_HOME/plenkwise). There is one copy: a newer one
// replaces it.

#include <cstdint>
#include <string>

namespace pw {

struct Editor;
struct Level;
class FileChooser;

constexpr char kRecoveryLevelName[] = "editor-recovery.lev";
constexpr char kRecoveryPathName[] = "editor-recovery.path";

struct RecoveryNote {
  bool ok = true;
  std::string text;  // one line for stderr, or "" when there is nothing to say
};

// With unsaved changes, writes the copy and says where; without, writes
// nothing and says nothing. Not ok when the copy cannot be written.
RecoveryNote keepRecoveryCopy(Level& level, const Editor& editor);

enum class RecoveryOutcome {
  None,       // no copy was kept
  Restored,   // the level is the copy's, unsaved, named after its file; the copy stays for now
  Discarded,  // the user chose to delete it
  Kept,       // not now, or no dialog to ask with, or it could not be read
};

struct RecoveryOffer {
  RecoveryOutcome outcome = RecoveryOutcome::None;
  uint32_t document = 0;  // Restored: the editor's document holding the copy's level
  RecoveryNote note;
};

// At the editor's start, on the untouched empty level: asks whether to
// restore a kept copy (Restore / Discard / Not now) and does what is answered.
// A restored level starts the history: undo cannot step back to a clean
// empty level, so quitting asks about it until it is saved.
RecoveryOffer offerRecoveryCopy(Level& level, Editor& editor, FileChooser* chooser);

// The editor's ordinary end (not SIGTERM). A restored copy is done with when
// its level is the one shown: saved, or discarded by the answer to the
// question before quitting. After an open of another file it stays, to be
// offered again. False when it could not be deleted.
bool settleRestoredCopy(const Editor& editor, const RecoveryOffer& offer);

// Deletes the copy (both files); true when none is left.
bool discardRecoveryCopy();

}  // namespace pw

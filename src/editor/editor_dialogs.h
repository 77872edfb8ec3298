// SPDX-License-Identifier: MIT
#pragma once
// Saving and opening the edited level through a file chooser. A cancelled
// dialog changes nothing; every failure leaves the level (and any old file)
// as it was and puts a one-line message on the editor.

namespace pw {

struct Editor;
struct Level;
class FileChooser;

// Saves to a chosen file, new or existing. A name without an extension gets
// ".lev"; if that names an existing file, the chooser asks before replacing it.
void saveWithDialog(Level& level, Editor& editor, FileChooser* chooser);

// Replaces the level with a chosen file's, as one undoable step.
void openWithDialog(Level& level, Editor& editor, FileChooser* chooser);
// Replaces the level with the file at `path` as one undoable step, or says
// on the editor why it cannot: what the chooser's open does once a file is
// chosen, and what a file picked or dropped on the browser's page does.
bool openLevelFile(Level& level, Editor& editor, const char* path);

// Esc or the window's close with unsaved changes: asks to save, discard or
// cancel. True when the editor may end (saved, discarded, nothing unsaved).
// Without a dialog it says so on the editor and lets the next quit through.
bool confirmQuit(Level& level, Editor& editor, FileChooser* chooser);

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// How the editor asks the user for a level file. The desktop runs a chooser
// program; tests stand in for it.

#include <cstddef>
#include <cstdio>

namespace pw {

constexpr size_t kChosenPathCapacity = 4096;

enum class DialogOutcome {
  Accepted,     // a path was chosen, or the question was answered yes
  Cancelled,    // closed without a choice, or answered no
  Failed,       // no dialog could be shown; `reason` says why
  Declined,     // the question's third answer (discard the unsaved changes)
  Interrupted,  // the program is ending: the dialog was closed unanswered
};

struct FileChoice {
  DialogOutcome outcome = DialogOutcome::Cancelled;
  char path[kChosenPathCapacity] = {};  // Accepted file choice: the path as chosen
  char reason[200] = {};                // Failed: one line for the user
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // A file to save to; new names are allowed and the chooser itself asks
  // before an existing file is picked.
  virtual void chooseSave(FileChoice& choice) = 0;
  // An existing file to open.
  virtual void chooseOpen(FileChoice& choice) = 0;
  // Whether the existing file at path may be replaced: Accepted is yes.
  virtual void confirmOverwrite(const char* path, FileChoice& answer) = 0;
  // The level `name` has unsaved changes: Accepted is save, Declined is
  // discard, Cancelled is keep editing. Without a dialog: Failed.
  virtual void askSaveChanges(const char* name, FileChoice& answer) {
    (void)name;
    noQuestion(answer);
  }
  // A copy of unsaved changes to `name` was kept when the editor was last
  // ended: Accepted is restore, Declined is discard, Cancelled is not now.
  virtual void askRestoreRecovery(const char* name, FileChoice& answer) {
    (void)name;
    noQuestion(answer);
  }

 private:
  static void noQuestion(FileChoice& answer) {
    answer.outcome = DialogOutcome::Failed;
    std::snprintf(answer.reason, sizeof answer.reason, "no dialog to ask with");
  }
};

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The editor's file chooser in the browser. A page cannot hand the program
// a file while it waits, so opening starts the page's file picker and the
// chosen file arrives later (copied into the levels folder, then opened as
// the desktop's open does); saving asks for a name, writes the level into
// the levels folder and the page offers each file saved there as a download.
// The unsaved-changes question is asked by the page's own dialogs.

#include <sys/types.h>

#include <ctime>
#include <map>
#include <string>

#include "editor/file_chooser.h"

namespace pw {

// Where picked files land and saved files are written, in the page's memory.
constexpr const char* kWebLevelsFolder = "/home/web_user/levels";

class WebFileChooser : public FileChooser {
 public:
  void chooseSave(FileChoice& choice) override;
  void chooseOpen(FileChoice& choice) override;
  void confirmOverwrite(const char* path, FileChoice& answer) override;
  void askSaveChanges(const char* name, FileChoice& answer) override;

  // A file the page put in the levels folder: it is not offered back as a download.
  void noteArrived(const char* path);
  // After each turn: every file in the levels folder written since the last
  // call is offered as a download.
  void deliverSavedFiles();

 private:
  struct Seen {
    ino_t inode = 0;
    time_t changed = 0;
  };
  std::map<std::string, Seen> seen_;
};

}  // namespace pw

// SPDX-License-Identifier: MIT
#pragma once
// The editor's file chooser in the browser. A page cannot hand the program
// a file while it waits, so opening starts the page's file picker and the
// chosen file arrives later (copied into the levels folder, then opened as
// the desktop's open does); saving asks for a name, writes the level into
// the levels folder and the page offers each file saved there as a download.
// The unsaved-changes question is asked by the page's own dialogs.

#include <functional>
#include <map>
#include <string>

#include "editor/file_chooser.h"
#include "platform/web/file_stamp.h"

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
  // After each editor turn, with the edited level's file: when a save has
  // replaced it in the levels folder, it is offered as a download. One stat
  // a turn; nothing is allocated unless the file changed.
  void deliverSavedFile(const char* editedPath);

 private:
  std::map<std::string, FileStamp, std::less<>> seen_;  // what each file was when last offered or opened
};

}  // namespace pw

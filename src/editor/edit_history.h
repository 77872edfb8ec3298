// SPDX-License-Identifier: MIT
#pragma once
// Undo and redo of the editor's changes to the level, as whole level images
// (the level file image, 73,612 bytes each) in a ring allocated once, at the
// first change: a game that never edits never pays for it.
//
// The ring holds a line of images with the level at `cursor`. A change is
// bracketed: beginChange refreshes the cursor image from the level (which may
// have run since the last change), commit appends the level as it is now.
// Undo therefore returns exactly to the level as it was just before the
// change, and redo to the level as it was when undone.
//
// Each image also remembers the file its level belongs to, so undoing an
// open returns to the file edited before it: its name in the title, the
// place Save writes to, and whether that file holds the level.

#include <cstdint>
#include <memory>

#include "editor/file_chooser.h"
#include "level/level_file.h"

namespace pw {

struct Level;

constexpr int kUndoSteps = 64;
constexpr uint32_t kNotSaved = UINT32_MAX;  // no image of the history is what the file holds

// The file the edited level belongs to. A document is what one open (or the
// start) begins; saving names the document, all its steps at once.
struct EditedFile {
  char path[kChosenPathCapacity] = {};  // last saved or opened; empty: untitled
  uint32_t savedSerial = 0;             // the history image the file holds, or kNotSaved
  uint32_t document = 0;
};

class EditHistory {
 public:
  // Allocates the ring if it is not there yet; beginChange does it when needed.
  void reserve();
  // Call before changing the level.
  void beginChange(Level& level);
  // Call after: records a step unless the level equals the image before it.
  // A new step drops every step that could have been redone. The step stays
  // in the document of the step before it.
  bool commit(Level& level);
  // Call after replacing the level with one from `path` (call beginChange
  // before): always records a step, which begins a new document in `file`.
  // `saved`: the file holds the level as it is now.
  void commitDocument(Level& level, EditedFile& file, const char* path, bool saved);
  // Makes the level as it is now the only step, unsaved, a new document
  // belonging to `path`: nothing before it can be undone.
  void startOver(Level& level, EditedFile& file, const char* path);
  // The level as it is now was written to `path`: the document takes that
  // name in every step, and other documents of that name no longer match it.
  void noteSaved(EditedFile& file, const char* path);

  bool canUndo() const { return undoable_ > 0; }
  bool canRedo() const { return redoable_ > 0; }
  // Restore the image, and into `file` its file, one step back or forward.
  // On failure (an image the level cannot take) nothing changes and the
  // reason is returned.
  LevelFileResult undo(Level& level, EditedFile& file);
  LevelFileResult redo(Level& level, EditedFile& file);

  // Names the image the level is at; equal serials mean equal edits.
  uint32_t currentSerial() const { return serials_[cursor_]; }

 private:
  static constexpr int kImages = kUndoSteps + 1;

  uint8_t* image(int i) { return images_.get() + static_cast<size_t>(i) * kLevelFileSize; }
  uint8_t* scratch() { return image(kImages); }
  void capture(Level& level, uint8_t* out);
  void append();
  LevelFileResult moveTo(Level& level, EditedFile& file, int target);

  std::unique_ptr<uint8_t[]> images_;    // kImages ring entries, then one scratch image
  std::unique_ptr<EditedFile[]> files_;  // the file of each ring entry
  uint32_t serials_[kImages] = {};
  uint32_t nextSerial_ = 0;
  uint32_t nextDocument_ = 0;
  int cursor_ = 0;
  int undoable_ = 0;  // steps back that still hold their image
  int redoable_ = 0;
  bool captured_ = false;  // the cursor image has been taken from the level
};

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "editor/edit_history.h"

#include <cstdio>
#include <cstring>

#include "level/level.h"

namespace pw {

void EditHistory::reserve() {
  // Left uninitialised: pages are touched only as steps are recorded.
  if (!images_) images_.reset(new uint8_t[static_cast<size_t>(kImages + 1) * kLevelFileSize]);
  // The start: an untitled empty level, which counts as saved.
  if (!files_) files_.reset(new EditedFile[kImages]);
}

void EditHistory::capture(Level& level, uint8_t* out) {
  prepareForSave(level);
  encodeLevel(level, out);
}

void EditHistory::beginChange(Level& level) {
  reserve();
  capture(level, image(cursor_));
  captured_ = true;
}

// The scratch image becomes the step after the cursor.
void EditHistory::append() {
  const int previous = cursor_;
  cursor_ = (cursor_ + 1) % kImages;
  std::memcpy(image(cursor_), scratch(), kLevelFileSize);
  serials_[cursor_] = ++nextSerial_;
  files_[cursor_] = files_[previous];
  // kImages is one more than kUndoSteps, so the oldest step kept never shares
  // its ring entry with the newest.
  if (undoable_ < kUndoSteps) ++undoable_;
  redoable_ = 0;
}

bool EditHistory::commit(Level& level) {
  if (!captured_) {
    beginChange(level);
    return false;
  }
  capture(level, scratch());
  if (std::memcmp(scratch(), image(cursor_), kLevelFileSize) == 0) return false;
  append();
  return true;
}

void EditHistory::commitDocument(Level& level, EditedFile& file, const char* path, bool saved) {
  reserve();
  // The step being left keeps the file it had.
  files_[cursor_] = file;
  capture(level, scratch());
  append();
  std::snprintf(file.path, sizeof file.path, "%s", path);
  file.savedSerial = saved ? currentSerial() : kNotSaved;
  file.document = ++nextDocument_;
  files_[cursor_] = file;
}

void EditHistory::startOver(Level& level, EditedFile& file, const char* path) {
  beginChange(level);
  serials_[cursor_] = ++nextSerial_;
  undoable_ = 0;
  redoable_ = 0;
  std::snprintf(file.path, sizeof file.path, "%s", path);
  file.savedSerial = kNotSaved;
  file.document = ++nextDocument_;
  files_[cursor_] = file;
}

void EditHistory::noteSaved(EditedFile& file, const char* path) {
  reserve();
  if (path != file.path) std::snprintf(file.path, sizeof file.path, "%s", path);
  file.savedSerial = currentSerial();
  // Every step that undo or redo can reach, the cursor's included.
  for (int offset = -undoable_; offset <= redoable_; ++offset) {
    EditedFile& step = files_[(cursor_ + offset + kImages) % kImages];
    if (offset == 0 || step.document == file.document) {
      step = file;
    } else if (std::strcmp(step.path, path) == 0) {
      step.savedSerial = kNotSaved;
    }
  }
}

LevelFileResult EditHistory::moveTo(Level& level, EditedFile& file, int target) {
  // Whatever happened since the last change (the level ran) is what redo
  // or undo should come back to.
  capture(level, image(cursor_));
  LevelFileResult result = decodeLevel(image(target), kLevelFileSize, level);
  if (!result.ok()) return result;
  files_[cursor_] = file;
  cursor_ = target;
  file = files_[cursor_];
  return result;
}

LevelFileResult EditHistory::undo(Level& level, EditedFile& file) {
  LevelFileResult result;
  if (!canUndo()) {
    result.status = kFailed;
    std::snprintf(result.reason, sizeof result.reason, "nothing to undo");
    return result;
  }
  result = moveTo(level, file, (cursor_ + kImages - 1) % kImages);
  if (result.ok()) {
    --undoable_;
    ++redoable_;
  }
  return result;
}

LevelFileResult EditHistory::redo(Level& level, EditedFile& file) {
  LevelFileResult result;
  if (!canRedo()) {
    result.status = kFailed;
    std::snprintf(result.reason, sizeof result.reason, "nothing to redo");
    return result;
  }
  result = moveTo(level, file, (cursor_ + 1) % kImages);
  if (result.ok()) {
    ++undoable_;
    --redoable_;
  }
  return result;
}

}  // namespace pw

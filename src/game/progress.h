// SPDX-License-Identifier: MIT
#pragma once
// The player's progress between runs: the furthest level reached and each
// level's best time. Kept in "$XDG_DATA_HOME/plenkwise/progress", a small
// text file replaced atomically after every win. Only the desktop game
// reads and writes it; the headless runner and the tools never do.

#include <cstdint>
#include <string>

namespace pw {

constexpr int32_t kProgressLevels = 21;        // the twenty levels and the closing level
constexpr int32_t kMaxBestFrames = 100000000;  // about 19 days at 60 frames a second

struct Progress {
  int32_t furthestLevel = 0;                 // 0-based level of the sequence
  int32_t bestFrames[kProgressLevels] = {};  // frames from entering to winning; 0: never won

  // Whether there is anything to continue: a level won or one beyond the first reached.
  bool any() const;
  // Notes a win of `level` after `frames`; true when the record changed.
  bool recordWin(int32_t level, int32_t frames);
  // Takes in another copy's record: the furthest level of both and the
  // best time of each level.
  void merge(const Progress& other);
};

// "$XDG_DATA_HOME/plenkwise/progress", or "" when there is no home.
std::string progressPath();

enum class ProgressParse { Parsed, Broken, Newer };

// The whole text must be one progress record, ending with its "end" line;
// otherwise it fails with a reason and leaves `progress` as it was. Newer:
// the file of a later version of the game, which this one must not replace.
ProgressParse parseProgress(const std::string& text, Progress& progress, std::string& reason);
std::string formatProgress(const Progress& progress);

// A fresh record when the file is missing. A file that cannot be used is
// ignored with one line on stderr that also says whether wins will be saved
// this run; `saving` is false when the file is kept as it is (unreadable,
// of a newer version, a link out of the player's folders).
Progress loadProgress(const std::string& path, bool* saving = nullptr);

// Re-reads the file under its lock and merges it into `progress` before
// writing, so wins of another copy of the game playing at the same time
// are kept. A file this copy cannot read or of a newer version is never
// written over (false with a reason); a broken plain file of ours is moved
// aside first, and `reason` names where it went.
bool saveProgress(const std::string& path, Progress& progress, std::string& reason);

}  // namespace pw

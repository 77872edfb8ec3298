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
};

// "$XDG_DATA_HOME/plenkwise/progress", or "" when there is no home.
std::string progressPath();

// The whole text must be one progress record, ending with its "end" line;
// otherwise it fails with a reason and leaves `progress` as it was.
bool parseProgress(const std::string& text, Progress& progress, std::string& reason);
std::string formatProgress(const Progress& progress);

// A fresh record when the file is missing; a broken or unreadable one is
// ignored with one line on stderr.
Progress loadProgress(const std::string& path);
bool saveProgress(const std::string& path, const Progress& progress, std::string& reason);

}  // namespace pw

// SPDX-License-Identifier: MIT
#include "game/progress.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "util/user_dirs.h"
#include "util/user_file.h"

namespace pw {

namespace {

// Bounds how much of the progress file is read, both on load and before a save.
constexpr size_t kMaxProgressBytes = 16 * 1024;

// Rejects a leading '+' or space, which strtol would accept, and any trailing text. errno catches
// overflow, and both bounds are inclusive.
bool parseInteger(const std::string& text, long low, long high, int32_t& value) {
  if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int32_t>(v);
  return true;
}

const char kHeaderWord[] = "plenkwise-progress";
constexpr int32_t kFormatVersion = 1;
// The exact first line that formatProgress writes and parseProgress requires: the word, a space
// and version 1.
const std::string kHeader = std::string(kHeaderWord) + " " + std::to_string(kFormatVersion);

// "plenkwise-progress N" with N beyond ours: a later version's file.
bool newerHeader(const std::string& line) {
  const std::string prefix = std::string(kHeaderWord) + " ";
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  int32_t version = 0;
  return parseInteger(line.substr(prefix.size()), kFormatVersion + 1, INT32_MAX, version);
}

// One "furthest N" or "best LEVEL FRAMES" line.
bool applyLine(const std::string& line, Progress& p) {
  std::istringstream words(line);
  std::string key, a, b, extra;
  // Reading a fourth word means the line has too many fields.
  words >> key >> a >> b >> extra;
  if (!extra.empty()) return false;
  // "furthest" takes exactly one number, a level from 0 to 20.
  if (key == "furthest") return b.empty() && parseInteger(a, 0, kProgressLevels - 1, p.furthestLevel);
  int32_t level = 0;
  if (key == "best") {
    // Short-circuiting parses the frames only after the level is known to be in range, so the
    // index is valid. A later "best" line for the same level overwrites the earlier one.
    return parseInteger(a, 0, kProgressLevels - 1, level) && parseInteger(b, 1, kMaxBestFrames, p.bestFrames[level]);
  }
  return false;
}

}  // namespace

bool Progress::any() const {
  if (furthestLevel > 0) return true;
  for (int32_t frames : bestFrames)
    if (frames != 0) return true;
  return false;
}

bool Progress::recordWin(int32_t level, int32_t frames) {
  if (level < 0 || level >= kProgressLevels) return false;
  bool changed = false;
  // Winning level 5 makes level 6 reachable. Winning the closing level 20 keeps 20, because no
  // level follows it.
  const int32_t reached = level + 1 < kProgressLevels ? level + 1 : level;
  if (reached > furthestLevel) {
    furthestLevel = reached;
    changed = true;
  }
  // Over-long times are capped. A time of zero or less is never recorded, because 0 marks a level
  // never won.
  if (frames > kMaxBestFrames) frames = kMaxBestFrames;
  if (frames > 0 && (bestFrames[level] == 0 || frames < bestFrames[level])) {
    bestFrames[level] = frames;
    changed = true;
  }
  return changed;
}

void Progress::merge(const Progress& other) {
  // Keeps the further level of the two and, per level, the smaller non-zero time.
  if (other.furthestLevel > furthestLevel) furthestLevel = other.furthestLevel;
  for (int32_t level = 0; level < kProgressLevels; ++level) {
    const int32_t theirs = other.bestFrames[level];
    if (theirs != 0 && (bestFrames[level] == 0 || theirs < bestFrames[level])) bestFrames[level] = theirs;
  }
}

std::string progressPath() {
  const std::string folder = userDirectory(UserDir::Data);
  // An empty path tells loadProgress not to save.
  return folder.empty() ? "" : folder + "/progress";
}

ProgressParse parseProgress(const std::string& text, Progress& progress, std::string& reason) {
  std::istringstream lines(text);
  std::string line;
  // On empty text getline fails and line stays empty, so the check below reports "not a progress
  // file".
  if (std::getline(lines, line) && newerHeader(line)) {
    reason = "it was written by a newer version of the game";
    return ProgressParse::Newer;
  }
  if (line != kHeader) {
    reason = "not a progress file";
    return ProgressParse::Broken;
  }
  Progress parsed;
  for (int number = 2; std::getline(lines, line); ++number) {
    // After "end", peek must find end of input; even a blank line after it makes the file Broken.
    if (line == "end") {
      // Nothing may follow the end, so a file cut short or run together shows.
      if (lines.peek() != std::char_traits<char>::eof()) {
        reason = "text follows its end";
        return ProgressParse::Broken;
      }
      // The caller's record is replaced only by a fully parsed file, never by a partial one.
      progress = parsed;
      return ProgressParse::Parsed;
    }
    if (!applyLine(line, parsed)) {
      reason = "line " + std::to_string(number) + " is not valid";
      return ProgressParse::Broken;
    }
  }
  // Lines ran out with no "end" line.
  reason = "it is incomplete";
  return ProgressParse::Broken;
}

std::string formatProgress(const Progress& p) {
  std::ostringstream out;
  // "furthest" is always written and "best" only for won levels, so the output parses back to the
  // same record.
  out << kHeader << "\nfurthest " << p.furthestLevel << "\n";
  for (int32_t level = 0; level < kProgressLevels; ++level) {
    if (p.bestFrames[level] != 0) out << "best " << level << " " << p.bestFrames[level] << "\n";
  }
  out << "end\n";
  return out.str();
}

Progress loadProgress(const std::string& path, bool* saving) {
  Progress progress;
  if (saving != nullptr) *saving = !path.empty();
  if (path.empty()) return progress;
  std::string text, reason;
  const UserFileRead read = readUserFile(path, kMaxProgressBytes, text, reason);
  ProgressParse parsed = ProgressParse::Broken;
  if (read == UserFileRead::Read) parsed = parseProgress(text, progress, reason);
  // Only a plain file of ours that is broken may be moved aside by a save.
  std::string linkReason;
  // A missing file or a broken plain file leaves saving on; saveProgress later moves a broken file
  // aside. A newer, unreadable or non-replaceable file turns saving off.
  const bool kept = read == UserFileRead::Failed || parsed == ProgressParse::Newer ||
                    (read == UserFileRead::Read && !mayReplaceUserFile(path, linkReason));
  if (saving != nullptr) *saving = !kept;
  // A parse reason takes precedence over the replace refusal.
  if (!linkReason.empty() && reason.empty()) reason = linkReason;
  // Nothing is printed when the file parsed and may be replaced.
  if (reason.empty()) return progress;
  std::fprintf(stderr, "plenkwise: ignoring %s (%s): starting without saved progress%s\n", path.c_str(), reason.c_str(),
               kept ? "; the file is kept as it is and progress is not saved this run" : "");
  return progress;
}

bool saveProgress(const std::string& path, Progress& progress, std::string& reason) {
  // The update object lives through the re-read and the replace.
  const UserFileUpdate update(path);
  if (!update.ready(reason)) return false;
  std::string text, movedTo;
  switch (readUserFile(path, kMaxProgressBytes, text, reason)) {
    case UserFileRead::Missing:
      break;
    case UserFileRead::Failed:
      reason = "the file there cannot be read (" + reason + ") and is kept as it is";
      return false;
    case UserFileRead::Read: {
      Progress onDisk;
      const ProgressParse parsed = parseProgress(text, onDisk, reason);
      if (parsed == ProgressParse::Newer) {
        reason = "the file there was written by a newer version of the game and is kept as it is";
        return false;
      }
      // Merges into the caller's record, so the caller also keeps the other copy's wins after
      // saving.
      if (parsed == ProgressParse::Parsed) progress.merge(onDisk);
      if (parsed == ProgressParse::Broken && !moveUserFileAside(path, movedTo, reason)) {
        reason = "the broken file there is kept as it is: " + reason;
        return false;
      }
      break;
    }
  }
  if (!replaceUserFile(path, formatProgress(progress), reason)) return false;
  // On success, reason still reports where a broken file went.
  if (!movedTo.empty()) reason = "the broken file was moved to " + movedTo;
  return true;
}

}  // namespace pw

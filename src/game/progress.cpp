#include "game/progress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "util/user_dirs.h"
#include "util/user_file.h"

namespace pw {

namespace {

constexpr size_t kMaxProgressBytes = 16 * 1024;
const char kHeader[] = "plenkwise-progress 1";

bool parseInteger(const std::string& text, long low, long high, int32_t& value) {
  if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// One "furthest N" or "best LEVEL FRAMES" line.
bool applyLine(const std::string& line, Progress& p) {
  std::istringstream words(line);
  std::string key, a, b, extra;
  words >> key >> a >> b >> extra;
  if (!extra.empty()) return false;
  if (key == "furthest") return b.empty() && parseInteger(a, 0, kProgressLevels - 1, p.furthestLevel);
  int32_t level = 0;
  if (key == "best") {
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
  const int32_t reached = level + 1 < kProgressLevels ? level + 1 : level;
  if (reached > furthestLevel) {
    furthestLevel = reached;
    changed = true;
  }
  if (frames > kMaxBestFrames) frames = kMaxBestFrames;
  if (frames > 0 && (bestFrames[level] == 0 || frames < bestFrames[level])) {
    bestFrames[level] = frames;
    changed = true;
  }
  return changed;
}

std::string progressPath() {
  const std::string folder = userDirectory(UserDir::Data);
  return folder.empty() ? "" : folder + "/progress";
}

bool parseProgress(const std::string& text, Progress& progress, std::string& reason) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) {
    reason = "not a progress file";
    return false;
  }
  Progress parsed;
  for (int number = 2; std::getline(lines, line); ++number) {
    if (line == "end") {
      // Nothing may follow the end, so a file cut short or run together shows.
      if (lines.peek() != std::char_traits<char>::eof()) {
        reason = "text follows its end";
        return false;
      }
      progress = parsed;
      return true;
    }
    if (!applyLine(line, parsed)) {
      reason = "line " + std::to_string(number) + " is not valid";
      return false;
    }
  }
  reason = "it is incomplete";
  return false;
}

std::string formatProgress(const Progress& p) {
  std::ostringstream out;
  out << kHeader << "\nfurthest " << p.furthestLevel << "\n";
  for (int32_t level = 0; level < kProgressLevels; ++level) {
    if (p.bestFrames[level] != 0) out << "best " << level << " " << p.bestFrames[level] << "\n";
  }
  out << "end\n";
  return out.str();
}

Progress loadProgress(const std::string& path) {
  Progress progress;
  if (path.empty()) return progress;
  std::string text, reason;
  const UserFileRead read = readUserFile(path, kMaxProgressBytes, text, reason);
  if (read == UserFileRead::Read) parseProgress(text, progress, reason);
  if (!reason.empty()) {
    std::fprintf(stderr, "plenkwise: ignoring %s (%s): starting without saved progress\n", path.c_str(),
                 reason.c_str());
  }
  return progress;
}

bool saveProgress(const std::string& path, const Progress& progress, std::string& reason) {
  return replaceUserFile(path, formatProgress(progress), reason);
}

}  // namespace pw

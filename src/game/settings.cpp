// SPDX-License-Identifier: MIT
#include "game/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "util/user_dirs.h"
#include "util/user_file.h"

namespace pw {

namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;

// strtol allows a sign here. value is written even on failure, so callers read it only after a
// true result.
bool parseInteger(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Allows lowercase letters, digits and '_' only. An empty key passes, but parseSettings skips
// empty keys first.
bool plainKey(const std::string& key) {
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Applies one "key value" pair; well-formed keys of a newer version are skipped.
bool applySetting(const std::string& key, const std::string& text, Settings& s) {
  // A plain key that none of the branches names returns true unchanged, so a newer version's keys
  // count as valid lines instead of broken ones.
  if (!plainKey(key)) return false;
  long v = 0;
  if (key == "window_width") {
    if (!parseInteger(text, kMinWindowWidth, kMaxWindowSide, v)) return false;
    s.windowWidth = static_cast<int32_t>(v);
  } else if (key == "window_height") {
    if (!parseInteger(text, kMinWindowHeight, kMaxWindowSide, v)) return false;
    s.windowHeight = static_cast<int32_t>(v);
  } else if (key == "fullscreen" || key == "muted") {
    if (!parseInteger(text, 0, 1, v)) return false;
    (key == "fullscreen" ? s.fullscreen : s.muted) = v != 0;
  }
  return true;
}

// The fields in the order they are written.
struct SettingField {
  const char* key;
  long (*value)(const Settings&);
};

// This order fixes both the order lines are written in and the index f shared by written[] and
// fieldChanged.
const SettingField kFields[] = {
    {"window_width", [](const Settings& s) -> long { return s.windowWidth; }},
    {"window_height", [](const Settings& s) -> long { return s.windowHeight; }},
    {"fullscreen", [](const Settings& s) -> long { return s.fullscreen ? 1 : 0; }},
    {"muted", [](const Settings& s) -> long { return s.muted ? 1 : 0; }},
};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];

std::string fieldLine(const SettingField& field, const Settings& s) {
  return std::string(field.key) + " " + std::to_string(field.value(s));
}

// Leading whitespace is skipped; a blank line gives "".
std::string firstWord(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  return word;
}

// Whether the text holds anything but blank lines and comments.
bool hasContent(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string word = firstWord(line);
    if (!word.empty() && word[0] != '#') return true;
  }
  return false;
}

// f equals kFieldCount for a key that is no field, which returns false so that line is copied
// unchanged.
bool fieldChanged(size_t f, const Settings& before, const Settings& after) {
  return f < kFieldCount && kFields[f].value(before) != kFields[f].value(after);
}

}  // namespace

std::string settingsPath() {
  const std::string folder = userDirectory(UserDir::Config);
  return folder.empty() ? "" : folder + "/settings";
}

// Each line is applied to a copy, so a bad value leaves the earlier settings intact. Only a '#' in
// the first column marks a comment here.
bool parseSettings(const std::string& text, Settings& settings, std::string& reason, int* validLines) {
  std::istringstream lines(text);
  std::string line, broken;
  int valid = 0;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key, value, extra;
    words >> key >> value;
    if (key.empty()) continue;
    Settings parsed = settings;
    if (value.empty() || (words >> extra) || !applySetting(key, value, parsed)) {
      // Collects the numbers of broken lines as "3, 7".
      broken += (broken.empty() ? "" : ", ") + std::to_string(number);
      continue;
    }
    settings = parsed;
    ++valid;
  }
  if (validLines != nullptr) *validLines = valid;
  if (broken.empty()) return true;
  reason = (broken.find(',') == std::string::npos ? "line " : "lines ") + broken + " not valid (skipped)";
  return false;
}

std::string formatSettings(const Settings& s) {
  std::string out = "# Plenkwise settings\n";
  for (const SettingField& field : kFields) out += fieldLine(field, s) + "\n";
  return out;
}

Settings loadSettings(const std::string& path, bool* saving) {
  Settings settings;
  if (saving != nullptr) *saving = !path.empty();
  if (path.empty()) return settings;
  std::string text, reason;
  const UserFileRead read = readUserFile(path, kMaxSettingsBytes, text, reason);
  int valid = 0;
  // The result is not needed, because reason already carries any skipped lines for the message
  // below.
  if (read == UserFileRead::Read) parseSettings(text, settings, reason, &valid);
  std::string keptWhy;
  if (read == UserFileRead::Failed) keptWhy = "it cannot be read";
  // Content with no valid line keeps the file untouched. A file of only comments or blank lines
  // can still be replaced.
  if (read == UserFileRead::Read && valid == 0 && hasContent(text)) keptWhy = "it holds no setting";
  // Asked only while nothing else keeps the file; a refusal fills keptWhy.
  if (read == UserFileRead::Read && keptWhy.empty()) mayReplaceUserFile(path, keptWhy);
  if (saving != nullptr) *saving = keptWhy.empty();
  // Skipped lines are reported even when saving stays on.
  if (!reason.empty()) std::fprintf(stderr, "plenkwise: %s: %s\n", path.c_str(), reason.c_str());
  if (!keptWhy.empty()) {
    std::fprintf(stderr, "plenkwise: %s is kept as it is (%s): settings are not saved this run\n", path.c_str(),
                 keptWhy.c_str());
  }
  return settings;
}

// Copies comments, unknown keys and unchanged fields verbatim. Only the first line of a changed
// key is rewritten, and later ones are dropped. A changed key with no line is appended. Example:
// "muted 0\n# x\nmuted 0\n" with muting on becomes "muted 1\n# x\n". Every copied line ends in
// '\n'.
std::string rewriteChangedSettings(const std::string& text, const Settings& before, const Settings& after) {
  std::string out;
  bool written[kFieldCount] = {};
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string key = firstWord(line);
    size_t f = 0;
    while (f < kFieldCount && key != kFields[f].key) ++f;
    if (!fieldChanged(f, before, after)) {
      out += line + "\n";
    } else if (!written[f]) {
      out += fieldLine(kFields[f], after) + "\n";  // later lines of the key would override it: dropped
      written[f] = true;
    }
  }
  for (size_t f = 0; f < kFieldCount; ++f) {
    if (!written[f] && fieldChanged(f, before, after)) out += fieldLine(kFields[f], after) + "\n";
  }
  return out;
}

bool saveSettings(const std::string& path, const Settings& settings, std::string& reason) {
  return replaceUserFile(path, formatSettings(settings), reason);
}

bool updateSettings(const std::string& path, const std::function<void(Settings&)>& change, std::string& reason) {
  const UserFileUpdate update(path);
  if (!update.ready(reason)) return false;
  std::string text;
  // A failed read refuses the update, while a missing file goes on with defaults.
  const UserFileRead read = readUserFile(path, kMaxSettingsBytes, text, reason);
  if (read == UserFileRead::Failed) {
    reason = "the file there cannot be read (" + reason + ") and is kept as it is";
    return false;
  }
  Settings onDisk;
  int valid = 0;
  std::string skipped;
  // Reasons for skipped lines go to a local string and never reach the caller.
  if (read == UserFileRead::Read) parseSettings(text, onDisk, skipped, &valid);
  // For a missing file the text is empty, so this check passes.
  if (valid == 0 && hasContent(text)) {
    reason = "the file there holds no setting and is kept as it is";
    return false;
  }
  Settings mine = onDisk;
  change(mine);
  // Comparing the formatted text compares every field. When nothing changed, nothing is written.
  if (formatSettings(mine) == formatSettings(onDisk)) return true;
  const bool fresh = read == UserFileRead::Missing;
  // A fresh file gets the full format. An existing one is rewritten minimally, keeping the
  // player's comments and unknown keys.
  return replaceUserFile(path, fresh ? formatSettings(mine) : rewriteChangedSettings(text, onDisk, mine), reason);
}

}  // namespace pw

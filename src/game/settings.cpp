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

bool parseInteger(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool plainKey(const std::string& key) {
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Applies one "key value" pair; well-formed keys of a newer version are skipped.
bool applySetting(const std::string& key, const std::string& text, Settings& s) {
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

}  // namespace

std::string settingsPath() {
  const std::string folder = userDirectory(UserDir::Config);
  return folder.empty() ? "" : folder + "/settings";
}

bool parseSettings(const std::string& text, Settings& settings, std::string& reason) {
  Settings parsed = settings;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key, value, extra;
    words >> key >> value;
    if (key.empty()) continue;
    if (value.empty() || (words >> extra) || !applySetting(key, value, parsed)) {
      reason = "line " + std::to_string(number) + " is not a valid setting";
      return false;
    }
  }
  settings = parsed;
  return true;
}

std::string formatSettings(const Settings& s) {
  std::ostringstream out;
  out << "# Plenkwise settings\n"
      << "window_width " << s.windowWidth << "\n"
      << "window_height " << s.windowHeight << "\n"
      << "fullscreen " << (s.fullscreen ? 1 : 0) << "\n"
      << "muted " << (s.muted ? 1 : 0) << "\n";
  return out.str();
}

Settings loadSettings(const std::string& path) {
  Settings settings;
  if (path.empty()) return settings;
  std::string text, reason;
  const UserFileRead read = readUserFile(path, kMaxSettingsBytes, text, reason);
  if (read == UserFileRead::Read) parseSettings(text, settings, reason);
  if (!reason.empty()) std::fprintf(stderr, "plenkwise: ignoring %s: %s\n", path.c_str(), reason.c_str());
  return settings;
}

bool saveSettings(const std::string& path, const Settings& settings, std::string& reason) {
  return replaceUserFile(path, formatSettings(settings), reason);
}

bool updateSettings(const std::string& path, const std::function<void(Settings&)>& change, std::string& reason) {
  Settings settings = loadSettings(path);
  const std::string before = formatSettings(settings);
  change(settings);
  if (formatSettings(settings) == before) return true;
  return saveSettings(path, settings, reason);
}

}  // namespace pw

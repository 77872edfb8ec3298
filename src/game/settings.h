#pragma once
// What the game remembers between runs that is not progress: the window and
// the sound. A small text file of "key value" lines, read at start-up and
// written when a setting changes.

#include <cstdint>
#include <functional>
#include <string>

namespace pw {

constexpr int32_t kMinWindowWidth = 320;
constexpr int32_t kMinWindowHeight = 240;
constexpr int32_t kMaxWindowSide = 16384;

struct Settings {
  int32_t windowWidth = 640;
  int32_t windowHeight = 480;
  bool fullscreen = false;
  bool muted = false;
};

// "$XDG_CONFIG_HOME/plenkwise/settings", or "" when there is no home.
std::string settingsPath();

// Reads the lines into `settings`. Blank lines, '#' comments and keys of a
// newer version are skipped; a malformed line or a value out of range fails
// with a reason and leaves `settings` as it was.
bool parseSettings(const std::string& text, Settings& settings, std::string& reason);
std::string formatSettings(const Settings& settings);

// Defaults when the file is missing; a broken or unreadable file is ignored
// with one line on stderr.
Settings loadSettings(const std::string& path);
// Creates the folder when needed and replaces the file atomically.
bool saveSettings(const std::string& path, const Settings& settings, std::string& reason);

// Reads the file again, lets `change` set the caller's own fields and writes
// it back when something changed. The window and the sound keep their fields
// in the same file, so neither may write back the other's start-up values.
// True when the file holds the change (or nothing needed writing).
bool updateSettings(const std::string& path, const std::function<void(Settings&)>& change, std::string& reason);

}  // namespace pw

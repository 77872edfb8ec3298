// SPDX-License-Identifier: MIT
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
// newer version are skipped; each malformed line or value out of range is
// skipped too, and `reason` names them all ("line 3 is not a valid
// setting"). True when every line was read; `validLines` counts the
// settings taken.
bool parseSettings(const std::string& text, Settings& settings, std::string& reason, int* validLines = nullptr);
std::string formatSettings(const Settings& settings);
// The player's `text` with the lines of each field that differs between
// `before` and `after` replaced (or appended); every other line as it was.
std::string rewriteChangedSettings(const std::string& text, const Settings& before, const Settings& after);

// Defaults when the file is missing; each line that cannot be used is
// reported once on stderr and the others are taken. `saving` is false when
// the file will be kept as it is (unreadable, not a settings file at all, a
// link out of the player's folders): then the game says so once here.
Settings loadSettings(const std::string& path, bool* saving = nullptr);
// Creates the folder when needed and replaces the file atomically.
bool saveSettings(const std::string& path, const Settings& settings, std::string& reason);

// Re-reads the file under its lock, lets `change` set the caller's own
// fields and writes back only the fields it changed: the player's other
// lines (comments, keys of newer versions, even broken lines) stay as they
// are, and a field another copy of the game wrote meanwhile is not undone.
// A file that cannot be read, or holds no setting at all, is never written
// over. True when the file holds the change (or nothing needed writing).
bool updateSettings(const std::string& path, const std::function<void(Settings&)>& change, std::string& reason);

}  // namespace pw

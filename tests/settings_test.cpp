// SPDX-License-Identifier: MIT
// The settings file: a round trip, broken files ignored, the XDG folders.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/settings.h"
#include "scratch_directory.h"
#include "util/user_dirs.h"

namespace pw {
namespace {

TEST(Settings, RoundTripThroughTheFile) {
  ScratchDirectory dir;
  // Neither folder exists in the fresh scratch directory, so the save must create them for the
  // assertion to pass.
  const std::string path = dir.path() + "/deeper/plenkwise/settings";
  Settings s;
  s.windowWidth = 1200;
  s.windowHeight = 900;
  s.fullscreen = true;
  s.muted = true;
  std::string reason;
  ASSERT_TRUE(saveSettings(path, s, reason)) << reason;
  const Settings back = loadSettings(path);
  EXPECT_EQ(back.windowWidth, 1200);
  EXPECT_EQ(back.windowHeight, 900);
  EXPECT_TRUE(back.fullscreen);
  EXPECT_TRUE(back.muted);
}

// Defaults are a 640 by 480 window, not fullscreen and not muted.
TEST(Settings, MissingFileGivesDefaults) {
  ScratchDirectory dir;
  const Settings s = loadSettings(dir.path() + "/none");
  EXPECT_EQ(s.windowWidth, 640);
  EXPECT_EQ(s.windowHeight, 480);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_FALSE(s.muted);
}

TEST(Settings, CommentsBlankLinesAndNewerKeysAreSkipped) {
  Settings s;
  std::string reason;
  // The unknown key shader_quality is skipped without making the parse fail.
  ASSERT_TRUE(parseSettings("# hi\n\nwindow_width 800\nshader_quality 3\nmuted 1\n", s, reason)) << reason;
  EXPECT_EQ(s.windowWidth, 800);
  EXPECT_TRUE(s.muted);
}

// One bad line costs only that line: the valid ones around it are taken.
TEST(Settings, BrokenLinesAreSkippedAndNamed) {
  // Each text is one bad line: a non-number, 100 (so the width has a lower bound), an overflowing
  // number, a boolean other than 0 or 1, a missing value, an extra token, trailing letters, a
  // negative number and raw control bytes.
  const char* broken[] = {
      "window_width wide\n",
      "window_width 100\n",
      "window_height 99999999999999\n",
      "fullscreen 2\n",
      "muted\n",
      "window_width 800 600\n",
      "window_width 800x\n",
      "window_width -640\n",
      "\x01\x02\x03 \xff\n",
  };
  ScratchDirectory dir;
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    Settings s;
    std::string reason;
    int valid = 0;
    EXPECT_FALSE(parseSettings(std::string("muted 1\n") + text + "fullscreen 1\n", s, reason, &valid));
    EXPECT_EQ(reason, "line 2 not valid (skipped)");
    EXPECT_EQ(valid, 2);
    EXPECT_TRUE(s.muted);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.windowWidth, 640);
    std::ofstream(dir.file("settings")) << "muted 1\n" << text;
    EXPECT_TRUE(loadSettings(dir.file("settings")).muted);
  }
  Settings s;
  std::string reason;
  EXPECT_FALSE(parseSettings("muted x\nmuted 1\nfullscreen 7\n", s, reason));
  // Several bad lines are listed together, comma-separated, under the plural word "lines".
  EXPECT_EQ(reason, "lines 1, 3 not valid (skipped)");
}

TEST(Settings, UnreadableFileGivesDefaults) {
  ScratchDirectory dir;
  // A single 100000-byte line, and below it a folder path, both fall back to the default width of
  // 640.
  std::ofstream(dir.file("settings")) << std::string(100000, 'x');
  EXPECT_EQ(loadSettings(dir.file("settings")).windowWidth, 640);
  EXPECT_EQ(loadSettings(dir.path()).windowWidth, 640);  // a folder
}

// The window and the sound each write only their own fields, re-reading the
// file first: a resize after a mute keeps the mute, and the other way round.
TEST(Settings, UpdatesKeepEachOthersFields) {
  ScratchDirectory dir;
  const std::string path = dir.file("settings");
  // Each call returns a fresh mutator holding its values by copy, so an update changes only the
  // fields it names.
  const auto resize = [](int32_t w, int32_t h, bool full) {
    return [=](Settings& s) {
      s.windowWidth = w;
      s.windowHeight = h;
      s.fullscreen = full;
    };
  };
  const auto mute = [](bool on) { return [=](Settings& s) { s.muted = on; }; };
  std::string reason;
  // Mute first, then resize; later the order is reversed. Each time the field written earlier must
  // survive.
  ASSERT_TRUE(updateSettings(path, mute(true), reason)) << reason;
  ASSERT_TRUE(updateSettings(path, resize(1200, 900, false), reason)) << reason;
  Settings s = loadSettings(path);
  EXPECT_TRUE(s.muted);
  EXPECT_EQ(s.windowWidth, 1200);
  ASSERT_TRUE(updateSettings(path, resize(800, 600, true), reason)) << reason;
  ASSERT_TRUE(updateSettings(path, mute(false), reason)) << reason;
  s = loadSettings(path);
  EXPECT_FALSE(s.muted);
  EXPECT_EQ(s.windowWidth, 800);
  EXPECT_EQ(s.windowHeight, 600);
  EXPECT_TRUE(s.fullscreen);
}

// An update that changes nothing leaves the file as the player wrote it.
TEST(Settings, UpdateWithoutChangeDoesNotRewrite) {
  ScratchDirectory dir;
  const std::string path = dir.file("settings");
  const std::string text = "# my own note\nmuted 1\n";
  std::ofstream(path) << text;
  std::string reason;
  // The file already says muted 1, so this change sets nothing new, and the comment line must stay
  // byte for byte.
  EXPECT_TRUE(updateSettings(
      path, [](Settings& s) { s.muted = true; }, reason))
      << reason;
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

// A settings file that cannot be written is reported, not taken for kept.
TEST(Settings, UpdateThatCannotWriteFails) {
  ScratchDirectory dir;
  // A regular file named "file" stands where a folder is needed, so the settings file cannot be
  // created there.
  std::ofstream(dir.file("file")) << "x";
  std::string reason;
  EXPECT_FALSE(updateSettings(
      dir.file("file") + "/settings", [](Settings& s) { s.muted = true; }, reason));
  EXPECT_FALSE(reason.empty());
}

TEST(UserDirs, FollowTheXdgRules) {
  struct Case {
    const char* home;
    const char* config;
    const char* data;
    const char* configExpected;
    const char* dataExpected;
  };
  // Relative or empty XDG values fall back to HOME. With no HOME, or a relative one, the result is
  // "", yet an absolute XDG_DATA_HOME still works alone.
  const Case cases[] = {
      {"/home/p", nullptr, nullptr, "/home/p/.config/plenkwise", "/home/p/.local/share/plenkwise"},
      {"/home/p", "/cfg", "/dat", "/cfg/plenkwise", "/dat/plenkwise"},
      {"/home/p", "relative", "", "/home/p/.config/plenkwise", "/home/p/.local/share/plenkwise"},
      {nullptr, nullptr, nullptr, "", ""},
      {"relative", nullptr, "/dat", "", "/dat/plenkwise"},
  };
  // A null value unsets the variable, so a case can test its absence.
  const auto set = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  // All three variables are set on each pass, so nothing carries over from the previous case.
  for (const Case& c : cases) {
    set("HOME", c.home);
    set("XDG_CONFIG_HOME", c.config);
    set("XDG_DATA_HOME", c.data);
    EXPECT_EQ(userDirectory(UserDir::Config), c.configExpected);
    EXPECT_EQ(userDirectory(UserDir::Data), c.dataExpected);
  }
}

}  // namespace
}  // namespace pw

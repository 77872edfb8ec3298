// SPDX-License-Identifier: MIT
// The player's progress and settings are never lost: a file the game could
// not read or parse is left as it is (or moved aside when it is a broken
// file of ours), a link out of the player's folders is not written through,
// and two copies of the game saving at once keep each other's records.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/progress.h"
#include "game/settings.h"
#include "scratch_directory.h"
#include "text_file.h"

namespace pw {
namespace {

// A file the game must not write over, and how it is put in the file's place.
struct KeptCase {
  const char* what;
  bool needsNonRoot;  // root reads files of mode 000
  std::string content;
  bool linkOutside;
  mode_t mode;
};

// A scratch home: HOME points into it and the XDG folders are the defaults
// below it; a folder beside the home stands for the rest of the system.
class PlayerHome : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
      ::unsetenv(name);
    }
    home_ = scratch_.file("home");
    std::filesystem::create_directories(home_ + "/.config/plenkwise");
    std::filesystem::create_directories(home_ + "/.local/share/plenkwise");
    std::filesystem::create_directories(scratch_.file("system"));
    ::setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    for (const Saved& s : saved_) {
      if (s.set)
        ::setenv(s.name, s.value.c_str(), 1);
      else
        ::unsetenv(s.name);
    }
  }

  std::string progress() const { return progressPath(); }
  std::string settings() const { return settingsPath(); }
  std::string outside(const char* name) const { return scratch_.file("system") + "/" + name; }
  std::string inHome(const char* name) const { return home_ + "/" + name; }

  // Plants each case at `path`, then expects the start-up load to say the
  // file is not saved to (`loadSaving` gives what it said) and the save to
  // fail, with the planted bytes unchanged.
  template <size_t N>
  void expectKept(const KeptCase (&cases)[N], const std::string& path, const std::function<bool()>& loadSaving,
                  const std::function<bool(std::string&)>& save) {
    for (const KeptCase& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.needsNonRoot && ::geteuid() == 0) continue;
      std::filesystem::remove(path);
      const std::string file = c.linkOutside ? outside("planted") : path;
      writeText(file, c.content);
      ::chmod(file.c_str(), c.mode);
      if (c.linkOutside) {
        ASSERT_EQ(::symlink(file.c_str(), path.c_str()), 0);
      }
      EXPECT_FALSE(loadSaving()) << "the game says at once that it does not save";
      std::string reason;
      EXPECT_FALSE(save(reason));
      EXPECT_NE(reason.find("kept as it is"), std::string::npos) << reason;
      ::chmod(file.c_str(), 0644);
      EXPECT_EQ(readText(file), c.content);
      std::filesystem::remove(file);
    }
  }

 private:
  struct Saved {
    const char* name;
    bool set;
    std::string value;
  };
  ScratchDirectory scratch_;
  std::string home_;
  std::vector<Saved> saved_;
};

const char kSystemFile[] = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n";

Progress wonLevel(int32_t level, int32_t frames) {
  Progress p;
  p.recordWin(level, frames);
  return p;
}

TEST_F(PlayerHome, AProgressFileTheGameCannotUseIsNeverWrittenOver) {
  const std::string newer = "plenkwise-progress 2\nfurthest 19\nmedals 4 gold\nend\n";
  const KeptCase cases[] = {
      {"a link to a file outside the player's folders", false, kSystemFile, true, 0644},
      {"a link to a progress file outside the player's folders", false, formatProgress(wonLevel(3, 700)), true, 0644},
      {"unreadable", true, "plenkwise-progress 1\nfurthest 9\nend\n", false, 0},
      {"too large to be ours", false, std::string(100000, 'x'), false, 0644},
      {"of a newer format", false, newer, false, 0644},
  };
  expectKept(
      cases, progress(),
      [&] {
        bool saving = true;
        loadProgress(progress(), &saving);
        return saving;
      },
      [&](std::string& reason) {
        Progress mine = wonLevel(0, 400);
        return saveProgress(progress(), mine, reason);
      });
}

// A broken file that is ours is moved aside whole, then the new record written.
TEST_F(PlayerHome, ABrokenProgressFileOfOursIsMovedAsideNotLost) {
  const std::string broken = "plenkwise-progress 1\nfurthest 12\nbest 3 9";  // cut short by a crash
  writeText(progress(), broken);
  bool saving = false;
  EXPECT_FALSE(loadProgress(progress(), &saving).any());
  EXPECT_TRUE(saving);
  Progress mine = wonLevel(0, 400);
  std::string reason;
  ASSERT_TRUE(saveProgress(progress(), mine, reason)) << reason;
  EXPECT_NE(reason.find("progress.broken-"), std::string::npos) << reason;
  const std::string movedTo = reason.substr(reason.find('/'));
  EXPECT_EQ(readText(movedTo), broken);
  EXPECT_EQ(loadProgress(progress()).bestFrames[0], 400);
}

// A link the player made inside the home folder (a dotfile manager's) is
// followed: the link stays, its file gets the record.
TEST_F(PlayerHome, ALinkWithinTheHomeFolderIsWrittenThrough) {
  const std::string target = inHome("dotfiles-progress");
  writeText(target, formatProgress(wonLevel(2, 800)));
  ASSERT_EQ(::symlink(target.c_str(), progress().c_str()), 0);
  Progress mine = loadProgress(progress());
  mine.recordWin(3, 900);
  std::string reason;
  ASSERT_TRUE(saveProgress(progress(), mine, reason)) << reason;
  struct stat info;
  ASSERT_EQ(::lstat(progress().c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(loadProgress(target).furthestLevel, 4);
}

// A copy started earlier does not undo the wins of a copy that saved since.
TEST_F(PlayerHome, TwoCopiesOfTheGameKeepEachOthersWins) {
  Progress early = loadProgress(progress());
  Progress later = loadProgress(progress());
  std::string reason;
  for (int32_t level = 0; level < 3; ++level) {
    later.recordWin(level, 1000 + level);
    ASSERT_TRUE(saveProgress(progress(), later, reason)) << reason;
  }
  early.recordWin(0, 600);
  ASSERT_TRUE(saveProgress(progress(), early, reason)) << reason;
  const Progress onDisk = loadProgress(progress());
  EXPECT_EQ(onDisk.furthestLevel, 3);
  EXPECT_EQ(onDisk.bestFrames[0], 600);
  EXPECT_EQ(onDisk.bestFrames[2], 1002);
  EXPECT_EQ(early.furthestLevel, 3) << "the copy's own record takes in the merge";
}

// Processes saving at the same moment: each only knows its own wins, and
// every win of every process is in the file at the end.
TEST_F(PlayerHome, CopiesSavingAtOnceLoseNoWin) {
  constexpr int kCopies = 4;
  constexpr int kWinsEach = 5;
  std::vector<pid_t> children;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Progress mine;
      bool ok = true;
      for (int win = 0; win < kWinsEach; ++win) {
        mine.recordWin(copy * kWinsEach + win, 100 + copy);
        std::string reason;
        ok = saveProgress(progressPath(), mine, reason) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Progress onDisk = loadProgress(progress());
  for (int level = 0; level < kCopies * kWinsEach; ++level) {
    EXPECT_EQ(onDisk.bestFrames[level], 100 + level / kWinsEach) << "level " << level;
  }
  EXPECT_EQ(onDisk.furthestLevel, kCopies * kWinsEach);
}

TEST_F(PlayerHome, ASettingsFileTheGameCannotUseIsNeverWrittenOver) {
  const KeptCase cases[] = {
      {"a link to a file outside the player's folders", false, kSystemFile, true, 0644},
      {"a link to a settings file outside the player's folders", false, "muted 0\n", true, 0644},
      {"unreadable", true, "muted 0\nwindow_width 800\n", false, 0},
      {"holding no setting at all", false, kSystemFile, false, 0644},
  };
  expectKept(
      cases, settings(),
      [&] {
        bool saving = true;
        loadSettings(settings(), &saving);
        return saving;
      },
      [&](std::string& reason) {
        return updateSettings(
            settings(), [](Settings& s) { s.muted = true; }, reason);
      });
}

// A half-broken file keeps every line of the player's but the one changed,
// and its broken line is named once when the game starts, not on each save.
TEST_F(PlayerHome, AHalfBrokenSettingsFileKeepsItsLines) {
  const std::string text = "# my keyboard is small\nwindow_width 1024\nwindow_height tall\nmuted 0\nfuture_key 7\n";
  writeText(settings(), text);
  testing::internal::CaptureStderr();
  bool saving = false;
  const Settings loaded = loadSettings(settings(), &saving);
  std::string reason;
  EXPECT_TRUE(updateSettings(
      settings(), [](Settings& s) { s.muted = true; }, reason))
      << reason;
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(saving);
  EXPECT_EQ(loaded.windowWidth, 1024);
  EXPECT_EQ(said, "plenkwise: " + settings() + ": line 3 not valid (skipped)\n");
  EXPECT_EQ(readText(settings()),
            "# my keyboard is small\nwindow_width 1024\nwindow_height tall\nmuted 1\nfuture_key 7\n");
}

// Only the fields a copy changed are written: another copy's resize made
// after this copy started survives this copy's mute.
TEST_F(PlayerHome, ASettingsUpdateWritesOnlyItsChangedFields) {
  std::string reason;
  ASSERT_TRUE(updateSettings(
      settings(), [](Settings& s) { s.muted = true; }, reason))
      << reason;
  ASSERT_TRUE(updateSettings(
      settings(),
      [](Settings& s) {
        s.windowWidth = 1000;
        s.windowHeight = 700;
      },
      reason))
      << reason;
  ASSERT_TRUE(updateSettings(
      settings(), [](Settings& s) { s.muted = false; }, reason))
      << reason;
  const Settings s = loadSettings(settings());
  EXPECT_EQ(s.windowWidth, 1000);
  EXPECT_EQ(s.windowHeight, 700);
  EXPECT_FALSE(s.muted);
}

}  // namespace
}  // namespace pw

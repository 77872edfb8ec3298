// SPDX-License-Identifier: MIT
// Replacing a file through a private temporary file: planted files and links
// are never written through, permissions survive, failures leave no trace.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_directory.h"
#include "text_file.h"
#include "util/atomic_file.h"

namespace pw {
namespace {

// Returns only the `ok` flag of the result and drops its reason, so the tests below can assert a
// save in one expression.
bool save(const std::string& path, const std::string& text) {
  return writeFileAtomically(path.c_str(), text.data(), text.size()).ok;
}

// Counts every entry that `directory_iterator` yields; links are counted as entries, not followed.
// Tests call it after a save, so any temporary file left behind would raise the count.
int entriesIn(const std::string& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.path().empty() ? 0 : 1;
  return n;
}

// `stat` follows links, so a link reports its target's mode. The mask keeps the permission bits
// together with setuid, setgid and sticky. A failed `stat` yields 0, which fails the mode
// expectations instead of crashing.
mode_t modeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(AtomicFile, NewFileGetsContentAndUmaskMode) {
  ScratchDirectory dir;
  // A fixed umask makes a new file's mode predictable: 0666 with 022 masked out is 0644.
  const mode_t old = ::umask(022);
  ASSERT_TRUE(save(dir.file("new.lev"), "level"));
  ::umask(old);
  EXPECT_EQ(readText(dir.file("new.lev")), "level");
  EXPECT_EQ(modeOf(dir.file("new.lev")), 0644u);
  // A count of one shows that no temporary file is left beside the saved file.
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(AtomicFile, ReplacingKeepsPermissionBits) {
  ScratchDirectory dir;
  writeText(dir.file("a.lev"), "old");
  // 0640 differs from the 0644 a fresh file would get under umask 022, so the expectation below
  // shows that the old bits were carried over.
  ASSERT_EQ(::chmod(dir.file("a.lev").c_str(), 0640), 0);
  ASSERT_TRUE(save(dir.file("a.lev"), "new"));
  EXPECT_EQ(readText(dir.file("a.lev")), "new");
  EXPECT_EQ(modeOf(dir.file("a.lev")), 0640u);
}

// Root saving someone's file (say, with sudo) must not take it from them.
TEST(AtomicFile, ReplacingKeepsTheOwnerWhereItMay) {
  // Only root may `chown` a file to another user, so other users skip this test.
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  ScratchDirectory dir;
  writeText(dir.file("theirs.lev"), "old");
  ASSERT_EQ(::chown(dir.file("theirs.lev").c_str(), 1234, 5678), 0);
  ASSERT_TRUE(save(dir.file("theirs.lev"), "new"));
  struct stat info;
  ASSERT_EQ(::stat(dir.file("theirs.lev").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(readText(dir.file("theirs.lev")), "new");
}

TEST(AtomicFile, PlantedTemporaryNamesAreNotWrittenThrough) {
  ScratchDirectory dir;
  writeText(dir.file("victim.txt"), "victim");
  // Links are planted at two names a temporary file might take: the target's name plus `.tmp`, and
  // a `mkstemp`-style pattern. A save that opened either one would overwrite `victim.txt`.
  ASSERT_EQ(::symlink(dir.file("victim.txt").c_str(), dir.file("out.lev.tmp").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("victim.txt").c_str(), dir.file(".plenkwise-XXXXXX").c_str()), 0);
  ASSERT_TRUE(save(dir.file("out.lev"), "level"));
  EXPECT_EQ(readText(dir.file("victim.txt")), "victim");
  EXPECT_EQ(readText(dir.file("out.lev")), "level");
  struct stat info;
  // `lstat` does not follow links, so `S_ISREG` shows that `out.lev` is now a plain file and not
  // one of the planted links.
  ASSERT_EQ(::lstat(dir.file("out.lev").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(entriesIn(dir.path()), 4);  // victim, two planted links, out.lev
}

TEST(AtomicFile, SavingOntoASymlinkReplacesItsTargetAndKeepsTheLink) {
  struct Case {
    const char* name;
    bool targetExists;
  };
  // In the dangling case the link points into an existing folder, but no file exists there yet.
  for (const Case& c : {Case{"existing target", true}, Case{"dangling link", false}}) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
    if (c.targetExists) writeText(dir.file("real/level.lev"), "old");
    // The link's target is relative, so it resolves against the link's own folder.
    ASSERT_EQ(::symlink("real/level.lev", dir.file("link.lev").c_str()), 0);
    ASSERT_TRUE(save(dir.file("link.lev"), "new"));
    struct stat info;
    // The link itself must survive as a link while the new text lands in its target.
    ASSERT_EQ(::lstat(dir.file("link.lev").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readText(dir.file("real/level.lev")), "new");
  }
}

TEST(AtomicFile, LongestNamesStillSave) {
  ScratchDirectory dir;
  // Names of 252 and 255 bytes leave little or no room for a suffix where names are limited to 255
  // bytes. The saves are still expected to succeed.
  for (size_t length : {252u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".lev";
    EXPECT_TRUE(save(dir.file(name.c_str()), "level")) << length;
    EXPECT_EQ(readText(dir.file(name.c_str())), "level");
  }
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
  ScratchDirectory dir;
  // A folder stands at the target path, so the save cannot replace it with a file; the result must
  // carry a non-empty reason.
  ASSERT_EQ(::mkdir(dir.file("folder.lev").c_str(), 0700), 0);
  const FileWriteResult onFolder = writeFileAtomically(dir.file("folder.lev").c_str(), "x", 1);
  EXPECT_FALSE(onFolder.ok);
  EXPECT_NE(std::string(onFolder.reason), "");
  // A missing parent folder makes the save fail; the folder is not created.
  EXPECT_FALSE(save(dir.file("missing/a.lev"), "x"));
  // A link pointing at itself cannot be resolved, so this save fails too.
  ASSERT_EQ(::symlink("loop.lev", dir.file("loop.lev").c_str()), 0);
  EXPECT_FALSE(save(dir.file("loop.lev"), "x"));
  EXPECT_EQ(entriesIn(dir.path()), 2);  // the folder and the looping link
}

TEST(AtomicFile, MakeDirectoriesCreatesMissingParents) {
  ScratchDirectory dir;
  // A second call on a tree that already exists also succeeds.
  EXPECT_TRUE(makeDirectories(dir.file("a/b/c").c_str()));
  EXPECT_TRUE(makeDirectories(dir.file("a/b/c").c_str()));
  writeText(dir.file("file"), "x");
  // A path that runs through a regular file fails. The overload with a string reports which
  // component is a file.
  EXPECT_FALSE(makeDirectories(dir.file("file/sub").c_str()));
  std::string reason;
  EXPECT_FALSE(makeDirectories(dir.file("file/sub").c_str(), reason));
  EXPECT_EQ(reason, dir.file("file") + " is a file, not a folder");
}

// What a save killed before its rename leaves behind goes at the next save
// into the folder; anything that may not be a dead save of ours stays.
TEST(AtomicFile, StaleTemporariesOfOursAreRemovedAtTheNextSave) {
  struct Entry {
    const char* name;
    bool link;
    int ageSeconds;
    bool removed;
  };
  // The cases show what removal needs: a name starting `.plenkwise-` with more after it, a regular
  // file, and an age somewhere between 5 and 61 seconds or more. A bare `.plenkwise`, an undotted
  // name or a link stays.
  const Entry entries[] = {
      {".plenkwise-AbC123", false, 3600, true}, {".plenkwise-old", false, 61, true},
      {".plenkwise-Fresh1", false, 5, false},  // maybe another copy saving now
      {".plenkwise-Link01", true, 3600, false}, {".plenkwise", false, 3600, false},
      {"plenkwise-notes", false, 3600, false},
  };
  ScratchDirectory dir;
  for (const Entry& e : entries) {
    const std::string path = dir.file(e.name);
    if (e.link) {
      // The loop continues before `utimensat`, because with flags 0 that call would follow the
      // link and change the target's times.
      ASSERT_EQ(::symlink("/etc/hostname", path.c_str()), 0);
      continue;
    }
    writeText(path, "half a save");
    // Access and modification times are both set back by the entry's age.
    const timespec times[2] = {{std::time(nullptr) - e.ageSeconds, 0}, {std::time(nullptr) - e.ageSeconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // Saving an unrelated file into the same folder is what triggers the cleanup.
  ASSERT_TRUE(save(dir.file("progress"), "record"));
  for (const Entry& e : entries) {
    struct stat info;
    // `lstat` fails only if the entry itself is gone, so a surviving link counts as kept whatever
    // its target.
    EXPECT_EQ(::lstat(dir.file(e.name).c_str(), &info) != 0, e.removed) << e.name;
  }
  EXPECT_EQ(readText(dir.file("progress")), "record");
}

}  // namespace
}  // namespace pw

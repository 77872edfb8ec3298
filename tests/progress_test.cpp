// SPDX-License-Identifier: MIT
// The progress file: a round trip, and every kind of broken file ignored
// whole with one line of explanation, so a new game starts instead.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "game/progress.h"
#include "scratch_directory.h"

namespace pw {
namespace {

// Best times sit at index 0, index 6 and index 20, so a round trip checks the first entry, a
// middle one and the last one that recordWin accepts. With furthestLevel 7, a lost or shifted
// field shows up in expectSame.
Progress sample() {
  Progress p;
  p.furthestLevel = 7;
  p.bestFrames[0] = 413;
  p.bestFrames[6] = 1200;
  p.bestFrames[20] = 472;
  return p;
}

// Compares the furthest level and every best time up to kProgressLevels, and names the index of
// any mismatch.
void expectSame(const Progress& a, const Progress& b) {
  EXPECT_EQ(a.furthestLevel, b.furthestLevel);
  for (int i = 0; i < kProgressLevels; ++i) EXPECT_EQ(a.bestFrames[i], b.bestFrames[i]) << "level " << i;
}

TEST(ProgressFile, RoundTripThroughAFolderMadeOnDemand) {
  ScratchDirectory dir;
  // Neither share nor plenkwise exists yet, so the first save must create both folders before it
  // writes the file.
  const std::string path = dir.path() + "/share/plenkwise/progress";
  std::string reason;
  Progress first = sample();
  ASSERT_TRUE(saveProgress(path, first, reason)) << reason;
  expectSame(loadProgress(path), sample());
  // Saved again over the old file: still one whole record.
  Progress more = sample();
  // Raising furthestLevel to 8 makes the second save tell apart from the first, so reading back 8
  // shows the old file was replaced.
  more.furthestLevel = 8;
  ASSERT_TRUE(saveProgress(path, more, reason)) << reason;
  EXPECT_EQ(loadProgress(path).furthestLevel, 8);
}

TEST(ProgressFile, MissingOrBrokenFilesStartANewGame) {
  const std::string good = formatProgress(sample());
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text must make parseProgress return Broken with a reason. Written to disk, the same text
  // must load as a Progress with any() false. "Truncated in a number" cuts the text two characters
  // past "best 6".
  const Case cases[] = {
      {"empty", ""},
      {"truncated before its end", good.substr(0, good.size() - 4)},
      {"truncated in a number", good.substr(0, good.find("best 6") + 8)},
      {"another file", "window_width 640\n"},
      {"another version's header, not a number", "plenkwise-progress 2b\nfurthest 3\nend\n"},
      {"older than any version", "plenkwise-progress 0\nfurthest 3\nend\n"},
      {"level out of range", "plenkwise-progress 1\nfurthest 21\nend\n"},
      {"negative time", "plenkwise-progress 1\nbest 3 -5\nend\n"},
      {"time not a number", "plenkwise-progress 1\nbest 3 fast\nend\n"},
      {"unknown line", "plenkwise-progress 1\nfurthest 3\nlives 9\nend\n"},
      {"extra field", "plenkwise-progress 1\nfurthest 3 4\nend\n"},
      {"text after the end", good + "furthest 9\n"},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\x00",
                             8)},
  };
  ScratchDirectory dir;
  const std::string path = dir.file("progress");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Progress p = sample();
    std::string reason;
    // p starts as sample(), so a parse that wrote fields before it refused the text would fail
    // expectSame.
    EXPECT_EQ(parseProgress(c.text, p, reason), ProgressParse::Broken);
    EXPECT_FALSE(reason.empty());
    expectSame(p, sample());  // a refused text changes nothing
    // Binary mode writes the bytes as given, including the zero byte of the last case.
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_FALSE(loadProgress(path).any());
  }
  // A missing file, a folder at the path and a file of 100000 bytes all load as an empty record,
  // just as a broken text does.
  EXPECT_FALSE(loadProgress(dir.file("none")).any());
  EXPECT_FALSE(loadProgress(dir.path()).any()) << "a folder in its place";
  std::ofstream(path) << std::string(100000, 'x');
  EXPECT_FALSE(loadProgress(path).any()) << "too large";
}

TEST(ProgressFile, AnUnwritableFolderFailsWithAReasonAndLeavesNoFile) {
  // Root ignores permission bits, so the save would succeed and the test would mean nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  ScratchDirectory dir;
  // Mode 0500 keeps the folder readable and searchable but not writable.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
  std::string reason;
  Progress p = sample();
  EXPECT_FALSE(saveProgress(dir.file("progress"), p, reason));
  EXPECT_FALSE(reason.empty());
  struct stat info;
  EXPECT_NE(::stat(dir.file("progress").c_str(), &info), 0);
}

TEST(ProgressFile, AFileInPlaceOfTheFolderFailsWithAReason) {
  // Works as root too: no folder can be made where a file stands.
  ScratchDirectory dir;
  // A regular file named plenkwise stands where saveProgress would have to create the folder.
  std::ofstream(dir.file("plenkwise")) << "not a folder";
  std::string reason;
  Progress p = sample();
  EXPECT_FALSE(saveProgress(dir.path() + "/plenkwise/progress", p, reason));
  EXPECT_NE(reason.find("is a file, not a folder"), std::string::npos) << reason;
}

TEST(ProgressRecord, WinsMoveTheFurthestLevelAndKeepTheBestTimes) {
  Progress p;
  EXPECT_FALSE(p.any());
  struct Step {
    int32_t level, frames;
    bool changed;
    int32_t furthest, best;
  };
  // Trace of the steps: winning level 0 in 500 frames sets furthest to 1. A slower 600 changes
  // nothing and returns false. A faster 450 replaces the best time. Winning level 4 moves furthest
  // to 5. A win on level 1 improves its time and leaves furthest at 5. Winning level 20 gives
  // furthest 20, not 21.
  const Step steps[] = {
      {0, 500, true, 1, 500}, {0, 600, false, 1, 500}, {0, 450, true, 1, 450},
      {4, 900, true, 5, 900}, {1, 300, true, 5, 300},  {20, 472, true, 20, 472},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(p.recordWin(s.level, s.frames), s.changed) << s.level << " " << s.frames;
    EXPECT_EQ(p.furthestLevel, s.furthest);
    EXPECT_EQ(p.bestFrames[s.level], s.best);
  }
  EXPECT_TRUE(p.any());
  // Level 21 and level -1 lie outside the table, so recordWin refuses them and reports no change.
  EXPECT_FALSE(p.recordWin(21, 10));
  EXPECT_FALSE(p.recordWin(-1, 10));
}

}  // namespace
}  // namespace pw

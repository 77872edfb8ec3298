// SPDX-License-Identifier: MIT
// Reading files by names someone else chose: only regular files are read,
// nothing blocks, and a file too large for its use is refused unread.

#include "util/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "scratch_directory.h"

namespace pw {
namespace {

class RegularFile : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir.file("text.txt")) << "twelve bytes"; }
  ScratchDirectory dir;
};

TEST_F(RegularFile, ReadsAWholeFileAndTellsALongOne) {
  std::string text;
  FileReadResult read = readRegularFile(dir.file("text.txt").c_str(), 12, text);
  ASSERT_TRUE(read.ok) << read.reason;
  EXPECT_EQ(text, "twelve bytes");

  read = readRegularFile(dir.file("text.txt").c_str(), 11, text);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(std::string(read.reason), "too large (12 bytes, at most 11)");
  EXPECT_TRUE(text.empty());

  // Into a fixed buffer: cut at its size, the file's size reported.
  char buffer[6];
  size_t size = 0;
  read = readRegularFile(dir.file("text.txt").c_str(), buffer, sizeof buffer, size);
  ASSERT_TRUE(read.ok) << read.reason;
  EXPECT_EQ(std::string(buffer, size), "twelve");
  EXPECT_EQ(read.fileSize, 12u);
}

TEST_F(RegularFile, AnythingElseIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  struct Case {
    std::string path;
    const char* reason;
    int error;
  } const cases[] = {
      {dir.file("pipe"), "a named pipe, not a file", 0},
      {dir.path(), "a folder, not a file", 0},
      {"/dev/null", "a device, not a file", 0},
      {dir.file("missing"), "cannot open: No such file or directory", ENOENT},
  };
  ::alarm(10);  // a read that blocks fails the test instead of hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "old";
    const FileReadResult read = readRegularFile(c.path.c_str(), 100, text);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(std::string(read.reason), c.reason);
    EXPECT_EQ(read.error, c.error);
    EXPECT_TRUE(text.empty());
  }
  ::alarm(0);
}

}  // namespace
}  // namespace pw

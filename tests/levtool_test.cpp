// SPDX-License-Identifier: MIT
// Runs the real levtool binary on files written by saveFile.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_file.h"
#include "level_image.h"

namespace pw {
namespace {

// Runs the levtool binary through the shell on level files written by saveFile and checks its exit
// code, standard output and standard error. levtool builds a command that sends both streams to
// files in the scratch folder, then reads them back with slurp; every path is wrapped in single
// quotes so the shell passes it as one argument. Before each test the fixture saves a running
// sample level as good.lev, and tests use it or write broken, hostile or extreme files beside it.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ToolRun levtool(const ScratchDirectory& dir, const std::string& arguments) {
  const std::string out = dir.file("stdout.txt");
  const std::string err = dir.file("stderr.txt");
  // Inside single quotes the shell takes spaces and escape bytes in paths literally; a path must
  // not contain a single quote of its own.
  const std::string command =
      std::string("'") + PLENKWISE_LEVTOOL + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
  // std::system returns a wait status, not the exit code; WIFEXITED and WEXITSTATUS unpack it, and
  // a run ended by a signal leaves exitCode at -1.
  const int status = std::system(command.c_str());
  ToolRun result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = slurp(out);
  result.err = slurp(err);
  return result;
}

int lineCount(const std::string& text) {
  int lines = 0;
  // Counts newline characters only, so a message without a final newline counts as zero lines.
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

class LevtoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    level = sampleLevel();
    // Started before saving, so the file records running 1, as the dump's first line expects.
    level->run();
    good = dir.file("good.lev");
    ASSERT_TRUE(saveFile(*level, good.c_str()).ok());
  }

  ScratchDirectory dir;
  std::unique_ptr<Level> level;
  std::string good;
};

TEST_F(LevtoolTest, CheckAcceptsASavedLevel) {
  const ToolRun run = levtool(dir, "check '" + good + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(LevtoolTest, CheckRefusesBadFilesWithOneLineReason) {
  // Starts from the bytes saveFile writes and changes one field, so the link naming a free slot is
  // the file's only problem.
  std::vector<uint8_t> bytes = encoded(*level);
  image::putI32(bytes, image::link(4, 1) + image::kTargetIndex, 1);  // names the free slot 1
  const std::string bad = dir.file("bad.lev");
  {
    std::ofstream out(bad, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string shortFile = dir.file("short.lev");
  {
    std::ofstream out(shortFile, std::ios::binary);
    // Only the first 1000 bytes, a number the refusal must quote.
    out.write(reinterpret_cast<const char*>(bytes.data()), 1000);
  }
  struct Case {
    std::string path;
    const char* mentions;
  } const cases[] = {
      {bad, "not in use"},
      {shortFile, "1000"},
      {dir.file("missing.lev"), "missing.lev"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ToolRun run = levtool(dir, "check '" + c.path + "'");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // dump must refuse the same files with the same exit code as check.
    EXPECT_EQ(levtool(dir, "dump '" + c.path + "'").exitCode, run.exitCode);
  }
}

TEST_F(LevtoolTest, DumpListsCountsParticlesFlagsAndLinks) {
  const ToolRun run = levtool(dir, "dump '" + good + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> listing;
  for (std::string line; std::getline(lines, line);) listing.push_back(line);

  // Counters first, then each particle in use in slot order with its links.
  const std::vector<std::string> expected = {
      "count 5 allocated 5 running 1",
      "particle 0 at (-3, -4) solid links 2",
      "  link to 2 solid rest 5",
      "  link to 5 plain rest 7.07106781",
      "particle 2 at (0, 0) moving (0.125, 0) solid jet links 2",
      "  link to 0 solid rest 5",
      "  link to 3 jet rest 2.70416355",
      "particle 3 at (1.5, 2.25) fixed surface-owner links 2",
      "  link to 2 jet rest 2.70416355",
      "  link to 4 surface rest 4.10030508",
      "particle 4 at (4, -1) fixed solid hazard links 2",
      "  link to 3 surface rest 4.10030508",
      "  link to 5 hazard rest 7.21110249",
      "particle 5 at (-2, 3) solid hazard links 2",
      "  link to 4 hazard rest 7.21110249",
      "  link to 0 plain rest 7.07106781",
  };
  // Slot 1 is free in the sample, so the listing goes 0, 2, 3, 4, 5, and every link appears from
  // both its ends with the same rest length.
  EXPECT_EQ(listing, expected);
}

TEST_F(LevtoolTest, WrongArgumentsGiveUsage) {
  EXPECT_NE(levtool(dir, "").exitCode, 0);
  // Neither an empty command line nor an unknown command is accepted.
  EXPECT_NE(levtool(dir, "frobnicate '" + good + "'").exitCode, 0);
}

// What a terminal would act on: control bytes (C0, DEL, C1) other than the
// line breaks between messages.
bool hasControlBytes(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes below 0x20 other than newline, and DEL; UTF-8 writes C1 controls U+0080..U+009F as
    // 0xC2 then a second byte below 0xA0, which the next check catches.
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}

TEST_F(LevtoolTest, HostileFilesAreRefusedWithoutBlockingOrEchoingControlBytes) {
  // Opening a named pipe to read waits for a writer, so the tool must refuse it by file kind; the
  // alarm below catches a run that waits anyway.
  ASSERT_EQ(::mkfifo(dir.file("pipe.lev").c_str(), 0644), 0);
  {
    std::ofstream binary(dir.file("binary.txt"), std::ios::binary);
    // Escape sequences, raw high bytes and a NUL come before a valid line, and the tool must quote
    // the first bytes in \x1B form rather than print them.
    binary << "\x1b[2J\x07\x9b" << std::string("\0\xff\xfe\xc2\x9b", 5) << "\nmass a 1 2 free\n";
  }
  // A good level under a name holding control bytes: check still succeeds, and the name must come
  // out escaped.
  const std::string escName = dir.file("esc\x1b]0;title\x07.lev");
  ASSERT_TRUE(saveFile(*level, escName.c_str()).ok());
  { std::ofstream(dir.file("bad\x1b[31m.txt")) << "mass a 1\n"; }
  struct Case {
    std::string arguments;
    int exitCode;
    const char* said;
  } const cases[] = {
      {"check '" + dir.file("pipe.lev") + "'", 1, "named pipe"},
      {"build '" + dir.file("pipe.lev") + "' '" + dir.file("out.lev") + "'", 1, "named pipe"},
      {"check '" + dir.path() + "'", 1, "folder"},
      {"build '" + dir.file("binary.txt") + "' '" + dir.file("out.lev") + "'", 1, "\\x1B[2J"},
      {"build '" + dir.file("bad\x1b[31m.txt") + "' '" + dir.file("out.lev") + "'", 1, "bad\\x1B[31m.txt"},
      {"check '" + escName + "'", 0, "esc\\x1B]0;title\\x07.lev: valid level"},
  };
  ::alarm(60);  // a run that blocks fails the test instead of hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = levtool(dir, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE((run.err + run.out).find(c.said), std::string::npos) << run.err << run.out;
    EXPECT_FALSE(hasControlBytes(run.err)) << run.err;
    EXPECT_FALSE(hasControlBytes(run.out)) << run.out;
  }
  ::alarm(0);
}

// Only a level's size plus one byte is read; the size reported is the file's.
TEST_F(LevtoolTest, CheckGivesALongFilesRealSize) {
  const std::string huge = dir.file("huge.lev");
  { std::ofstream(huge) << ""; }
  // 1 << 30 is 1073741824 bytes, the exact number the message must quote.
  ASSERT_EQ(::truncate(huge.c_str(), 1LL << 30), 0);  // sparse: nothing on disk
  const ToolRun run = levtool(dir, "check '" + huge + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("this one is 1073741824"), std::string::npos) << run.err;
}

// Every mass held by ten plain links: a file within every bound of the level
// file whose masses overshoot further each frame until they are NaN.
TEST_F(LevtoolTest, CheckRefusesALevelThatBlowsUpWhenItRuns) {
  auto full = std::make_unique<Level>();
  full->reset();
  Particle* grid[kLevelSlots];
  for (int i = 0; i < kLevelSlots; ++i) {
    grid[i] = full->allocate();
    // Ten columns 0.9 apart and ten rows 0.85 apart, from (-4.5, -4) up to (3.6, 3.65).
    grid[i]->position = grid[i]->previous = Vec4(-4.5f + 0.9f * (i % 10), -4.0f + 0.85f * (i / 10), 0.0f);
  }
  for (int step = 1; step <= 5; ++step) {
    // Steps 1 to 5 join each i to i + step modulo 100, so every particle starts five links and
    // receives five, ten in all, the per-particle limit.
    for (int i = 0; i < kLevelSlots; ++i) full->connect(*grid[i], *grid[(i + step) % kLevelSlots], Plain);
  }
  const std::string path = dir.file("full.lev");
  ASSERT_TRUE(saveFile(*full, path.c_str()).ok());
  // dump loads the file without running it; only check steps it and finds the blow-up.
  EXPECT_EQ(levtool(dir, "dump '" + path + "'").exitCode, 0) << "the file itself loads";

  const ToolRun run = levtool(dir, "check '" + path + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("blows up"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("after frame"), std::string::npos) << run.err;
  // The refusal goes to standard error alone.
  EXPECT_EQ(run.out, "");
}

// A long path is kept whole in the picture's title, which still closes.
TEST_F(LevtoolTest, SvgTitleKeepsALongPathWhole) {
  const std::string part(200, 'p');
  ASSERT_EQ(::mkdir(dir.file(part.c_str()).c_str(), 0755), 0);
  // Two nested folders of 200 characters make a path of over 400.
  const std::string folder = dir.file(part.c_str()) + "/" + part;
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string path = folder + "/long.lev";
  ASSERT_TRUE(saveFile(*level, path.c_str()).ok());
  const ToolRun run = levtool(dir, "svg '" + path + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The title element must hold the whole path and still end with its closing tag.
  EXPECT_NE(run.out.find(">" + path + "</text>\n"), std::string::npos);
}

TEST_F(LevtoolTest, DecompileCountsAnUnknownLinkTypeAsALoss) {
  auto odd = std::make_unique<Level>();
  odd->reset();
  Particle& a = addAt(*odd, 0.0f, 0.0f);
  Particle& b = addAt(*odd, 1.0f, 0.0f);
  ASSERT_TRUE(odd->connect(a, b, Plain));
  // Both ends' entries are rewritten after connect, so the saved file carries a link type with no
  // name.
  a.links[0].type = b.links[0].type = 42;
  const std::string path = dir.file("odd.lev");
  ASSERT_TRUE(saveFile(*odd, path.c_str()).ok());
  const ToolRun run = levtool(dir, "decompile '" + path + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("unknown type 42"), std::string::npos) << run.err;
  // The loss shows as exit 1 and a message on standard error; the written text must not mention
  // it.
  EXPECT_EQ(run.out.find("unknown"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
// Every tool fails loudly, with a non-zero exit and a message, when what it
// writes cannot be written (a full device, a full disk, a named pipe) or what
// it reads is not a regular file; it never waits on a pipe and never leaves
// a file cut short.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_file.h"
#include "level_files.h"
#include "miniature_checkout.h"
#include "scratch_directory.h"
#include "tool_run.h"

namespace pw {
namespace {

// Old numbers in new order: Levels 3 and 4 swapped.
const char* const kSwap = "1,2,4,3,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";

// One tool run in a table: the binary to start and its arguments, already quoted for the shell
// with q.
struct Command {
  const char* tool;
  std::string arguments;
};

// Each test gets its own scratch tree: every level copied into data, a Level1 solution that runs
// past its win, a one-mass level and its source, an unopened named pipe and a miniature checkout.
class ToolFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copies into data fail unless the directory exists first.
    std::filesystem::create_directories(data);
    for (const std::string& name : levels::sequence())
      std::filesystem::copy_file(levels::levelPath(name), data + "/" + name + ".lev");
    // A solution that runs on past its win: retime-solutions cuts and rewrites it.
    putText(solutions + "/Level1.txt", levels::slurp(levels::solutionPath("Level1")) + "100 D\n");
    // One anchored mass out of the way: a short search wins it.
    auto level = std::make_unique<Level>();
    level->reset();
    Particle* p = level->allocate();
    // Previous and current position are the same point, (0, 4, 0), matching the "mass a 0 4
    // anchored" source written below.
    p->position = p->previous = Vec4(0.0f, 4.0f, 0.0f);
    p->fixed = 1;
    // ASSERT in SetUp ends the setup here, so no test runs against a missing level file.
    ASSERT_TRUE(saveFile(*level, flat.c_str()).ok());
    putText(source, "mass a 0 4 anchored\n");
    // Nothing ever opens the write end of this pipe, so a tool that opens it for reading blocks
    // until runTool's time limit ends it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Tests below rely on the checkout's data/Level3.lev and data/Level4.lev holding "bytes of 3"
    // and "bytes of 4", to tell whether renumber-levels moved them.
    writeMiniatureCheckout(checkout);
  }

  // Single quotes with each embedded quote written as '\'': the path it's becomes 'it'\''s'.
  static std::string q(const std::string& s) { return shellQuoted(s); }

  std::string solve(const std::string& out) const {
    return "--level " + q(flat) + " --data " + q(data) + " --out " + q(out) + " --beam 4 --max-frames 600";
  }
  // Reads the real solutions from levels::dataDir(), not the fixture's lengthened copy, and limits
  // the run to level 1 with one try.
  std::string difficulty() const {
    return "--data " + q(data) + " --solutions " + q(levels::dataDir() + "/levels/solutions") +
           " --first 1 --last 1 --tries 1 --solver-frames 1000";
  }
  // Works on the fixture's solutions, whose Level1 runs 100 frames past its win, so a successful
  // run must rewrite that file.
  std::string retime() const { return "--data " + q(data) + " --solutions " + q(solutions) + " --first 1 --last 1"; }

  // Failed loudly: an exit status saying so, a message, no wait on a pipe.
  static void expectLoudFailure(const ToolRun& run, const std::string& message) {
    // timedOut is checked first, so a tool that hung is reported as "blocked" rather than only as
    // a non-zero exit.
    EXPECT_FALSE(run.timedOut) << "blocked";
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }

  // Members initialise in declaration order, so dir is built before the paths below call
  // dir.file(). Moving it below them would use it before construction.
  ScratchDirectory dir;
  const std::string data = dir.file("data");
  const std::string solutions = dir.file("solutions");
  const std::string flat = dir.file("flat.lev");
  const std::string source = dir.file("flat.txt");
  const std::string pipe = dir.file("pipe");
  const std::string checkout = dir.file("checkout");
};

// Each tool is first run normally, which must succeed and print something, so it cannot pass the
// second run merely by writing nothing. Then stdout goes to /dev/full, where every write fails,
// and the tool must exit non-zero saying "cannot write the output".
TEST_F(ToolFailures, StandardOutputThatCannotBeWrittenIsAFailure) {
  const std::string level = q(data + "/Level1.lev");
  const std::vector<Command> commands = {
      {PLENKWISE_LEVTOOL, "dump " + level},
      {PLENKWISE_LEVTOOL, "svg " + level},
      {PLENKWISE_LEVTOOL, "decompile " + level},
      {PLENKWISE_LEVTOOL, "check " + level},
      {PLENKWISE_SIM, "--level " + level + " --frames 50"},
      {PLENKWISE_SOLVE, solve(dir.file("win.txt"))},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty()},
      {PLENKWISE_RETIME_SOLUTIONS, "--data " + q(data) + " --solutions " + q(levels::dataDir() + "/levels/solutions") +
                                       " --first 1 --last 1 --check"},
      {PLENKWISE_RENUMBER_LEVELS, "--root " + q(checkout) + " " + kSwap},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
    const ToolRun written = runTool(c.tool, c.arguments);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_FALSE(written.out.empty());
    // stdoutTo is /dev/full and fullDisk is false: only standard output fails, and files can still
    // be written.
    expectLoudFailure(runTool(c.tool, c.arguments, {"/dev/full", false}), "cannot write the output");
  }
}

// Each tool's output file is aimed in turn at the named pipe, at /dev/full, and at a new file
// under a zero file-size limit. Each run must fail naming the target, and new.out must never be
// left behind, not even cut short.
TEST_F(ToolFailures, AnOutputFileIsWrittenWholeOrLeftAlone) {
  struct Case {
    const char* tool;
    std::string arguments;  // with OUT for the output file
  };
  const std::vector<Case> cases = {
      {PLENKWISE_LEVTOOL, "build " + q(source) + " OUT"},
      {PLENKWISE_SOLVE, "--level " + q(flat) + " --data " + q(data) + " --out OUT --beam 4 --max-frames 600"},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty() + " --figures OUT"},
  };
  for (const Case& c : cases) {
    for (const std::string& target : {pipe, std::string("/dev/full"), dir.file("new.out")}) {
      const bool fullDisk = target == dir.file("new.out");
      std::string arguments = c.arguments;
      // Each case string holds OUT once. The first occurrence is swapped for the quoted target.
      arguments.replace(arguments.find("OUT"), 3, q(target));
      SCOPED_TRACE(std::string(c.tool) + " " + arguments + (fullDisk ? " on a full disk" : ""));
      // The expected message is the target path itself, so the error must name the file it could
      // not write.
      expectLoudFailure(runTool(c.tool, arguments, {"/dev/null", fullDisk}), target);
      EXPECT_FALSE(levels::exists(dir.file("new.out")));
    }
  }
  // After all the runs the pipe must still be a FIFO. A tool that wrote by replacing the path
  // would have put a regular file there.
  struct stat info;
  ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the named pipe was replaced";
}

// Under the file-size limit, both rewriting tools must fail and leave every byte where it was.
// Then, with no limit, both must succeed, which shows the earlier failures came from the limit.
TEST_F(ToolFailures, FilesRewrittenOnAFullDiskKeepTheirOldBytes) {
  const std::string solution = solutions + "/Level1.txt";
  const std::string before = levels::slurp(solution);
  expectLoudFailure(runTool(PLENKWISE_RETIME_SOLUTIONS, retime(), {"/dev/null", true}), "Level1.txt");
  EXPECT_EQ(levels::slurp(solution), before);

  expectLoudFailure(runTool(PLENKWISE_RENUMBER_LEVELS, "--root " + q(checkout) + " " + kSwap, {"/dev/null", true}),
                    "cannot write");
  EXPECT_EQ(levels::slurp(checkout + "/data/Level3.lev"), "bytes of 3");
  EXPECT_EQ(levels::slurp(checkout + "/data/Level4.lev"), "bytes of 4");

  // With room to write, both do their work.
  EXPECT_EQ(runTool(PLENKWISE_RETIME_SOLUTIONS, retime()).exitCode, 0);
  EXPECT_NE(levels::slurp(solution), before);
  EXPECT_EQ(runTool(PLENKWISE_RENUMBER_LEVELS, "--root " + q(checkout) + " " + kSwap).exitCode, 0);
  // kSwap exchanges levels 3 and 4, so after success Level3.lev holds the old Level4 bytes.
  EXPECT_EQ(levels::slurp(checkout + "/data/Level3.lev"), "bytes of 4");
}

// Each tool given the pipe as an input file must fail with a message mentioning "pipe" instead of
// blocking on it.
TEST_F(ToolFailures, ANamedPipeIsRefusedNotWaitedOn) {
  const std::vector<Command> commands = {
      {PLENKWISE_LEVTOOL, "check " + q(pipe)},
      {PLENKWISE_LEVTOOL, "dump " + q(pipe)},
      {PLENKWISE_LEVTOOL, "build " + q(pipe) + " " + q(dir.file("out.lev"))},
      {PLENKWISE_SIM, "--level " + q(pipe)},
      {PLENKWISE_SIM, "--input " + q(pipe)},
      {PLENKWISE_SOLVE, "--level " + q(pipe) + " --out " + q(dir.file("win.txt"))},
      {PLENKWISE_SOLVE, solve(dir.file("win.txt")) + " --opening " + q(pipe)},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty() + " --figures " + q(pipe)},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
    expectLoudFailure(runTool(c.tool, c.arguments), "pipe");
  }
  // Pipes inside the trees the tools read.
  std::filesystem::remove(solutions + "/Level1.txt");
  // The old file is removed first because mkfifo fails if the path already exists.
  ASSERT_EQ(::mkfifo((solutions + "/Level1.txt").c_str(), 0644), 0);
  expectLoudFailure(runTool(PLENKWISE_RETIME_SOLUTIONS, retime()), "pipe");
  std::filesystem::remove(data + "/Level1.lev");
  ASSERT_EQ(::mkfifo((data + "/Level1.lev").c_str(), 0644), 0);
  expectLoudFailure(runTool(PLENKWISE_LEVEL_DIFFICULTY, difficulty()), "pipe");
  const std::string source5 = checkout + "/data/levels/src/Level5.txt";
  std::filesystem::remove(source5);
  ASSERT_EQ(::mkfifo(source5.c_str(), 0644), 0);
  expectLoudFailure(runTool(PLENKWISE_RENUMBER_LEVELS, "--root " + q(checkout) + " " + kSwap), "pipe");
  // renumber-levels refuses before moving anything, so Level3.lev keeps its own bytes.
  EXPECT_EQ(levels::slurp(checkout + "/data/Level3.lev"), "bytes of 3");
}

TEST_F(ToolFailures, ALevelLargerThanALevelFileIsNotRead) {
  // Sparse: a gigabyte on paper, nothing on disk.
  const std::string huge = checkout + "/data/Level7.lev";
  // 1LL << 30 is 1073741824 bytes. Truncating upward leaves the file sparse, so the test needs
  // almost no disk space.
  ASSERT_EQ(::truncate(huge.c_str(), 1LL << 30), 0);
  const ToolRun run = runTool(PLENKWISE_RENUMBER_LEVELS, "--root " + q(checkout) + " " + kSwap);
  expectLoudFailure(run, "too large");
  // The message must also name the offending file, not only the reason.
  EXPECT_NE(run.err.find("Level7.lev"), std::string::npos) << run.err;
  EXPECT_EQ(levels::slurp(checkout + "/data/Level3.lev"), "bytes of 3");
}

// Counts are whole numbers in range, checked before they become integers.
TEST_F(ToolFailures, NumbersATypeCannotHoldAreRefused) {
  const std::string level = q(data + "/Level1.lev");
  // Each option string ends where its value belongs, and the loop appends every bad value. The
  // renumber list ends in "19," so the value becomes its twentieth item.
  const std::vector<Command> options = {
      {PLENKWISE_SIM, "--level " + level + " --frames"},
      {PLENKWISE_SIM, "--data " + q(data) + " --frames 1 --from"},
      {PLENKWISE_SOLVE, solve(dir.file("win.txt")) + " --beam"},
      {PLENKWISE_SOLVE, solve(dir.file("win.txt")) + " --max-frames"},
      {PLENKWISE_SOLVE, solve(dir.file("win.txt")) + " --seconds"},
      {PLENKWISE_SOLVE, solve(dir.file("win.txt")) + " --weight"},
      {PLENKWISE_SOLVE, solve(dir.file("win.txt")) + " --durations 4,"},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty() + " --tries"},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty() + " --solver-frames"},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty() + " --solver-seconds"},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty() + " --first"},
      {PLENKWISE_LEVEL_DIFFICULTY, difficulty() + " --last"},
      {PLENKWISE_RETIME_SOLUTIONS, retime() + " --check --first"},
      {PLENKWISE_RETIME_SOLUTIONS, retime() + " --check --last"},
      {PLENKWISE_RETIME_SOLUTIONS, retime() + " --check --max-shift"},
      {PLENKWISE_RENUMBER_LEVELS, "--root " + q(checkout) + " 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"},
  };
  // The values cover overflow through exponents ("1e300", "3e9" above 2147483647), infinity,
  // trailing junk, and 4294967297 (2^32 + 1, which would read as 1 if cut to 32 bits). They also
  // cover a negative value and an empty one.
  const char* const bad[] = {"1e300", "inf", "3e9", "1e10", "1abc", "4294967297", "-1", ""};
  for (const Command& option : options) {
    for (const char* value : bad) {
      // A list item is not quoted apart: "...,19,''" would read as "19,".
      const bool inList = option.arguments.back() == ',';
      // Outside a list, q turns the empty value into an explicit empty argument '' instead of
      // dropping it.
      const std::string arguments = option.arguments + (inList ? value : " " + q(value));
      SCOPED_TRACE(std::string(option.tool) + " " + arguments);
      const ToolRun run = runTool(option.tool, arguments);
      // renumber-levels names itself in its refusal, while the other tools print a usage message.
      expectLoudFailure(run, std::string(option.tool) == PLENKWISE_RENUMBER_LEVELS ? "renumber-levels" : "usage");
      // The refusal must come before any output is produced.
      EXPECT_TRUE(run.out.empty()) << run.out;
    }
  }
}

}  // namespace
}  // namespace pw

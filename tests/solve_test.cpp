// SPDX-License-Identifier: MIT
// The solver's command line: numbers it cannot hold are refused before they
// are converted, and a short search on a level it can win writes a script
// that wins (so the sanitizer build runs the solver too).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "level_files.h"
#include "scratch_directory.h"

namespace pw {
namespace {

int solve(const std::string& arguments) {
  const std::string command = std::string(PLENKWISE_SOLVE) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SolveArguments, OutOfRangeNumbersAreRefused) {
  ScratchDirectory dir;
  const std::string base = "--level " + levels::levelPath("Level1") + " --out " + dir.file("out.txt") + " ";
  const char* refused[] = {
      "--beam 1e20",   "--beam 1001",         "--beam 0",          "--beam 2.5",           "--beam nan",
      "--beam inf",    "--max-frames 1e300",  "--max-frames -5",   "--max-frames 1000001", "--weight inf",
      "--seconds nan", "--durations 4,1e300", "--durations 4,2.5",
  };
  for (const char* option : refused) EXPECT_EQ(solve(base + option), 2) << option;
  EXPECT_FALSE(levels::exists(dir.file("out.txt")));
}

TEST(SolveArguments, ASmallSearchWinsAnOpenLevel) {
  ScratchDirectory dir;
  // One mass out of the way: walking right along the bottom wins.
  {
    const std::string source = dir.file("flat.txt");
    std::FILE* f = std::fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("mass a 0 4 anchored\n", f);
    std::fclose(f);
    const std::string build = std::string(PLENKWISE_LEVTOOL) + " build " + source + " " + dir.file("Level1.lev");
    ASSERT_EQ(std::system(build.c_str()), 0);
  }
  const std::string arguments = "--level " + dir.file("Level1.lev") + " --data " + levels::dataDir() + " --out " +
                                dir.file("win.txt") + " --beam 20 --max-frames 1200 --seconds 120";
  EXPECT_EQ(solve(arguments), 0);
  EXPECT_TRUE(levels::exists(dir.file("win.txt")));
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
// The headless runner as a user runs it: a real process, its output and exit status.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_file.h"
#include "level/level_sequence.h"
#include "scratch_directory.h"

namespace pw {
namespace {

struct RunResult {
  int status = -1;
  std::vector<std::string> lines;
  std::string errors;
};

class SimTest : public ::testing::Test {
 protected:
  // A level with n + 1 loose masses resting on the floor, so levels tell apart.
  void writeLevel(const std::string& name, int n) {
    auto level = std::make_unique<Level>();
    level->reset();
    for (int i = 0; i <= n; ++i) {
      Particle* p = level->allocate();
      p->position = p->previous = Vec4(-3.0f + 0.4f * i, -5.0f, 0);
    }
    ASSERT_TRUE(saveFile(*level, (dir + "/" + name).c_str()).ok());
  }
  void writeSequence() {
    for (int n = 0; n <= kClosingLevel; ++n) {
      char name[32];
      levelFileName(n, name, sizeof name);
      writeLevel(name, n);
    }
  }
  void writeText(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

  RunResult run(const std::string& args) {
    RunResult result;
    const std::string errFile = dir + "/stderr.txt";
    const std::string command = std::string(PLENKWISE_SIM) + " " + args + " 2>" + errFile;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      result.lines.push_back(line);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream errors;
    errors << std::ifstream(errFile).rdbuf();
    result.errors = errors.str();
    return result;
  }

  static std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find(name + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 1;
    return line.substr(start, line.find(' ', start) - start);
  }

  // Per frame: its `level` field and how many particle lines follow it.
  struct FrameSummary {
    int level = -1;
    int alive = -1;
    int masses = 0;
  };
  static std::vector<FrameSummary> summarize(const RunResult& r) {
    std::vector<FrameSummary> frames;
    for (const std::string& line : r.lines) {
      if (line.rfind("frame=", 0) == 0) {
        frames.push_back(FrameSummary{std::stoi(field(line, "level")), std::stoi(field(line, "alive")), 0});
      } else if (line.rfind("p ", 0) == 0 && !frames.empty()) {
        ++frames.back().masses;
      }
    }
    return frames;
  }

  ScratchDirectory scratch;
  const std::string dir = scratch.path();
};

TEST_F(SimTest, PrintsOneStateLinePerFrame) {
  writeLevel("start.lev", 2);
  writeText("walk.txt", "# walk right\n30 D\n10 -\n");
  const RunResult r = run("--level " + dir + "/start.lev --input " + dir + "/walk.txt");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 40u);
  EXPECT_EQ(r.lines[0].rfind("frame=1 level=0 playing=1 alive=1 x=", 0), 0u) << r.lines[0];
  for (const char* name : {"x", "y", "vx", "vy", "ground", "tilt"}) EXPECT_NE(field(r.lines[39], name), "") << name;
  EXPECT_GT(std::stof(field(r.lines[29], "x")), -4.5f);  // walked right
}

TEST_F(SimTest, ParticleLinesFollowEachFrame) {
  writeLevel("start.lev", 2);
  const RunResult r = run("--level " + dir + "/start.lev --frames 2 --particles");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 8u);
  EXPECT_EQ(r.lines[1].rfind("p 0 -3 ", 0), 0u) << r.lines[1];
  EXPECT_EQ(r.lines[3].rfind("p 2 ", 0), 0u);
  EXPECT_EQ(r.lines[4].rfind("frame=2 ", 0), 0u);
}

TEST_F(SimTest, TitleScreenWaitsForAKeyThenPlaysTheSequence) {
  writeSequence();
  writeText("start.txt", "5 -\n1 W\n5 -\n");
  const RunResult r = run("--data " + dir + " --input " + dir + "/start.txt --particles");
  ASSERT_EQ(r.status, 0) << r.errors;
  int playingFrame = 0;
  for (const std::string& line : r.lines) {
    if (line.rfind("frame=", 0) != 0) continue;
    if (field(line, "playing") == "1") {
      playingFrame = std::stoi(field(line, "frame"));
      break;
    }
  }
  EXPECT_EQ(playingFrame, 6);                      // the press comes before frame 6, play starts in it
  EXPECT_EQ(r.lines.back().rfind("p 0 ", 0), 0u);  // Level1.lev holds one mass
}

TEST_F(SimTest, ReleasingXKillsTheRobotOnce) {
  writeLevel("start.lev", 0);
  writeText("die.txt", "5 -\n1 X\n400 -\n");
  const RunResult r = run("--level " + dir + "/start.lev --input " + dir + "/die.txt");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 406u);
  EXPECT_EQ(field(r.lines[5], "alive"), "1");  // X held: nothing yet
  EXPECT_EQ(field(r.lines[6], "alive"), "0");  // released
  EXPECT_EQ(field(r.lines[157], "alive"), "1");
  EXPECT_EQ(field(r.lines.back(), "alive"), "1");
}

// A level played with --level is played alone: a death restarts that file, not
// the sequence's first level, and a win replays it with `level` counted up.
// --from plays the sequence itself: a death restarts its level, a win moves on.
TEST_F(SimTest, LevelPlaysOneFileAndFromPlaysTheSequence) {
  writeSequence();             // LevelN.lev holds N masses, end.lev 21
  writeLevel("alone.lev", 6);  // 7 masses
  // An X release kills; the restart comes 151 frames later. Then walking
  // right along the bottom of the box reaches the goal.
  writeText("die_then_win.txt", "2 -\n1 X\n170 -\n600 D\n");
  struct Case {
    std::string start;
    int firstLevel;
    int massesBefore;
    int massesAfterWin;
  };
  const std::vector<Case> cases = {
      {"--level " + dir + "/alone.lev", 0, 7, 7},
      {"--from 3", 2, 3, 4},
      {"--from 20", 19, 20, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const RunResult r = run(c.start + " --data " + dir + " --input " + dir + "/die_then_win.txt --particles");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<FrameSummary> frames = summarize(r);
    ASSERT_EQ(frames.size(), 773u);
    EXPECT_EQ(frames[0].level, c.firstLevel);
    EXPECT_EQ(frames[0].masses, c.massesBefore);
    EXPECT_EQ(frames[3].alive, 0);
    EXPECT_EQ(frames[172].alive, 1);
    EXPECT_EQ(frames[172].level, c.firstLevel) << "a death moved play to another level";
    EXPECT_EQ(frames[172].masses, c.massesBefore) << "a death loaded another file";
    EXPECT_EQ(frames.back().level, c.firstLevel + 1) << "walking right did not win";
    EXPECT_EQ(frames.back().masses, c.massesAfterWin);
  }
}

TEST_F(SimTest, BadArgumentsAndMissingLevelsFail) {
  writeText("bad.lev", "not a level");
  struct Case {
    std::string args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--level " + dir + "/missing.lev", "missing.lev"},
      {"--level " + dir + "/bad.lev", "bad.lev"},
      {"--frames -3", "usage"},
      {"--from 0", "usage"},
      {"--from 22", "usage"},
      {"--from 3x", "usage"},
      {"--level " + dir + "/bad.lev --from 2", "usage"},
      {"--bogus", "usage"},
      // Counts out of range or empty are refused, not run for ever or not at all.
      {"--frames 99999999999999999999", "usage"},
      {"--frames 100000001", "usage"},
      {"--frames ''", "usage"},
      {"--frames ' 5'", "usage"},
      // Only a regular file is a script: a folder is not an empty one, a pipe does not block.
      {"--input " + dir, "folder"},
      {"--input " + dir + "/pipe", "pipe"},
  };
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  ::alarm(60);  // a run that blocks fails the test instead of hanging it
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_TRUE(r.lines.empty()) << c.args;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), c.message == "usage" ? 2 : 1) << r.errors;
  }
  ::alarm(0);
}

// Folder paths are kept whole: one past 260 bytes is read as given, and one
// longer than the system allows is refused instead of cut to another folder.
TEST_F(SimTest, LongDataFoldersAreReadWholeOrRefused) {
  const std::string part(150, 'd');
  const std::string longFolder = part + "/" + part;
  ASSERT_EQ(::mkdir((dir + "/" + part).c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir + "/" + longFolder).c_str(), 0755), 0);
  for (int n = 0; n <= kClosingLevel; ++n) {
    char name[32];
    levelFileName(n, name, sizeof name);
    writeLevel(longFolder + "/" + name, n);
  }
  const std::string data = dir + "/" + longFolder;
  ASSERT_GT(data.size(), 300u);
  const RunResult r = run("--from 3 --frames 1 --particles --data " + data);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  const std::vector<FrameSummary> frames = summarize(r);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].masses, 3) << "Level3.lev of the long folder holds 3 masses";

  const RunResult tooLong = run("--from 3 --frames 1 --data /" + std::string(5000, 'x'));
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_TRUE(tooLong.lines.empty());
  EXPECT_NE(tooLong.errors.find("longer than"), std::string::npos) << tooLong.errors;
}

TEST_F(SimTest, AMissingSequenceLevelIsAWarningAndPlayGoesOn) {
  writeText("start.txt", "1 W\n20 -\n");
  const RunResult r = run("--data " + dir + " --input " + dir + "/start.txt");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 21u);
  EXPECT_NE(r.errors.find("warning"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("Level1.lev"), std::string::npos) << r.errors;
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  EXPECT_EQ(field(r.lines.back(), "playing"), "1");
  EXPECT_EQ(field(r.lines.back(), "alive"), "1");
}

TEST_F(SimTest, ListsTheSoundCuesOfEachFrame) {
  writeSequence();
  writeText("script.txt", "1 W\n200 -\n1 X\n1 -\n");
  const RunResult r = run("--data " + dir + " --input " + dir + "/script.txt --cues");
  ASSERT_EQ(r.status, 0) << r.errors;
  std::vector<std::string> cues;
  for (const std::string& line : r.lines)
    if (line.rfind("cue ", 0) == 0) cues.push_back(line);
  ASSERT_GE(cues.size(), 2u);
  EXPECT_EQ(cues.front(), "cue frame=1 start");
  EXPECT_NE(std::find(cues.begin(), cues.end(), "cue frame=203 death"), cues.end());
  // Without --cues the output is the state lines alone.
  const RunResult quiet = run("--data " + dir + " --input " + dir + "/script.txt");
  for (const std::string& line : quiet.lines) EXPECT_EQ(line.rfind("cue ", 0), std::string::npos);
}

// The player's progress belongs to the game: a run of the whole sequence
// here, with every XDG folder and HOME pointing into a scratch folder,
// leaves nothing there.
TEST_F(SimTest, NeverReadsOrWritesTheProgressFile) {
  writeSequence();
  ScratchDirectory home;
  const std::string data = home.path() + "/data";
  ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
  // A progress file that the runner must not read: it would start the title
  // on level 5 and make W choose nothing.
  ASSERT_EQ(::mkdir((data + "/plenkwise").c_str(), 0700), 0);
  std::ofstream(data + "/plenkwise/progress") << "plenkwise-progress 1\nfurthest 5\nend\n";
  writeText("script.txt", "1 W\n30 -\n");
  const std::string env =
      "HOME=" + home.path() + " XDG_DATA_HOME=" + data + " XDG_CONFIG_HOME=" + home.path() + "/config ";
  const std::string command =
      env + PLENKWISE_SIM + " --data " + dir + " --input " + dir + "/script.txt > " + dir + "/out.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream out(dir + "/out.txt");
  std::string line, last;
  while (std::getline(out, line)) last = line;
  EXPECT_EQ(field(last, "level"), "0") << "the title started the first level, not a saved one";
  EXPECT_EQ(field(last, "playing"), "1");
  std::ifstream kept(data + "/plenkwise/progress");
  std::stringstream text;
  text << kept.rdbuf();
  EXPECT_EQ(text.str(), "plenkwise-progress 1\nfurthest 5\nend\n") << "untouched";
  struct stat info;
  EXPECT_NE(::stat((home.path() + "/config").c_str(), &info), 0) << "no settings written either";
  EXPECT_NE(::stat((home.path() + "/.local").c_str(), &info), 0);
}

}  // namespace
}  // namespace pw

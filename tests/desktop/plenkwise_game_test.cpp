// SPDX-License-Identifier: MIT
// The real game binary on a virtual display: started, played with the
// keyboard, closed; refused a start when a picture is missing or hostile;
// started without a sound that holds nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../media_bytes.h"
#include "session_tools.h"
#include "x11_window.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using test::pause;
using test::xdotool;

// A scratch folder holding the whole level sequence: one floor to walk on.
class GameFolder : public ::testing::Test {
 protected:
  // Builds Level1.lev from a text floor, then copies it to Level2.lev through Level20.lev and
  // end.lev, so the whole sequence exists and every level is the same floor;
  // MissingLevelRefusesTheStart removes one copy to break the sequence.
  void SetUp() override {
    folder_ = test::makeScratchFolder("game");
    ASSERT_FALSE(folder_.empty());
    // Two anchored masses at x -4.9 and 4.9, both at y -4.0, joined by a solid link: a flat floor
    // across the level.
    std::ofstream(folder_ / "floor.txt") << "mass a -4.9 -4.0 anchored\nmass b 4.9 -4.0 anchored\nlink a b solid\n";
    const std::string build = std::string(PLENKWISE_LEVTOOL) + " build " + (folder_ / "floor.txt").string() + " " +
                              (folder_ / "Level1.lev").string();
    // A nonzero status from the level tool stops the test here, before any copy is made.
    ASSERT_EQ(std::system(build.c_str()), 0);
    // n runs from 2 to 21: 2 to 20 become Level2.lev to Level20.lev and 21 becomes end.lev, twenty
    // copies in all.
    for (int n = 2; n <= 21; ++n) {
      const std::string name = n == 21 ? "end.lev" : "Level" + std::to_string(n) + ".lev";
      // Without options copy_file throws if the target already exists.
      fs::copy_file(folder_ / "Level1.lev", folder_ / name);
    }
    // A null name opens the display named by DISPLAY; window searches, captures and close requests
    // all go through this one connection.
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "needs an X display (run under scripts/with-xvfb.sh)";
  }
  void TearDown() override {
    // The program is killed before the folder is removed, so it is not still writing there;
    // waitForExit sets pid_ to -1 once it has reaped the process.
    test::killProgram(pid_);
    if (display_ != nullptr) XCloseDisplay(display_);
    fs::remove_all(folder_);
  }

  // Starts `program` in the scratch folder, its error output to a file. The
  // player's files (settings, progress) go to the scratch folder too, and so
  // does the sound when an audio driver is named.
  void start(const std::string& program) {
    // These point home, data and config into the scratch folder, so progress lands under
    // data/plenkwise and settings under config/plenkwise.
    test::Environment environment = {{"HOME", folder_.string()},
                                     {"XDG_DATA_HOME", (folder_ / "data").string()},
                                     {"XDG_CONFIG_HOME", (folder_ / "config").string()}};
    // Extra variables such as the SDL audio driver come from environment_, which a test must set
    // before calling start or startGame.
    for (const auto& [name, value] : environment_) environment.emplace_back(name, value);
    // The scratch folder is the working directory, where SetUp built the levels.
    pid_ = test::startProgram(program, folder_, environment, folder_ / "stderr.txt");
    // ASSERT_GE returns from start only; the caller goes on, and its own window check then fails.
    ASSERT_GE(pid_, 0);
  }

  // Copies the game beside a media folder in which `name` is replaced by
  // what `plant` puts at the path given (or left out); returns the copy.
  std::string copyGameBesideMedia(const char* name, const std::function<void(const fs::path&)>& plant) {
    // Every file of the game's own media folder except `name` is copied, then the binary is copied
    // beside the altered folder.
    const fs::path gameDir = fs::path(PLENKWISE_GAME).parent_path();
    fs::create_directory(folder_ / "media");
    for (const auto& entry : fs::directory_iterator(gameDir / "media")) {
      if (entry.path().filename() != name) fs::copy_file(entry.path(), folder_ / "media" / entry.path().filename());
    }
    // A null plant leaves the file out; otherwise plant gets the path where the file would be and
    // may write bytes or make a pipe there.
    if (plant) plant(folder_ / "media" / name);
    // overwrite_existing is needed because a test with several cases calls this again in the same
    // folder; it removes the media folder between cases, but not the binary.
    fs::copy_file(PLENKWISE_GAME, folder_ / "plenkwise", fs::copy_options::overwrite_existing);
    return (folder_ / "plenkwise").string();
  }
  void startBesideMedia(const char* name, const std::function<void(const fs::path&)>& plant) {
    start(copyGameBesideMedia(name, plant));
  }

  // Binary mode keeps the bytes as given; the temporary stream is flushed and closed at the end of
  // the statement.
  static void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // With WNOHANG, waitpid returns 0 while the child lives; once it has been reaped, later calls
  // return -1, so this stays false.
  bool running() { return pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == 0; }

  // The exit status, or -1 when the process did not end in time.
  int waitForExit(double seconds) {
    // Polls every 20 ms until the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      const pid_t done = waitpid(pid_, &status_, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        // Mapped as a shell would: a normal exit gives its status, and death by a signal gives 128
        // plus the signal number, so SIGTERM (15) gives 143. pid_ is cleared so TearDown kills
        // nothing.
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  std::string errorOutput() const { return readText((folder_ / "stderr.txt").string()); }

  // Starts the game, waits for its window and gives it the keyboard.
  Window startGame(const std::string& program = PLENKWISE_GAME) {
    start(program);
    const Window window = test::waitForWindow(display_, "Plenkwise", 20.0);
    // 0 means no window within 20 s; callers assert on it with the error output.
    if (window == 0) return 0;
    // The pause lets the window show drawn frames before it is focused and captured.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // --sync waits until the focus has moved, so the keys sent next reach the game.
    xdotool("windowfocus --sync " + std::to_string(window));
    return window;
  }

  fs::path progressFile() const { return folder_ / "data" / "plenkwise" / "progress"; }

  // Read by start each time it runs, so a value set before the first start also holds for a second
  // start in the same test.
  std::vector<std::pair<std::string, std::string>> environment_;
  fs::path folder_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
  int status_ = 0;
};

// Counts pixels whose first three bytes differ by more than 30 in sum; e.g. (100,100,100) against
// (110,110,115) differs by 35 and counts. A size mismatch gives -1, which fails every EXPECT_GT
// below.
int changedPixels(const test::Picture& a, const test::Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = a.at(x, y);
      const uint8_t* q = b.at(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++changed;
    }
  return changed;
}

TEST_F(GameFolder, PlaysAndClosesCleanly) {
  start(PLENKWISE_GAME);
  const Window window = test::waitForWindow(display_, "Plenkwise", 20.0);
  ASSERT_NE(window, 0u) << errorOutput();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const test::Picture title = test::capture(display_, window);
  // The window opens at 640 x 480, which the thresholds below assume.
  ASSERT_EQ(title.width, 640);
  ASSERT_EQ(title.height, 480);

  const std::string id = std::to_string(window);
  xdotool("windowfocus --sync " + id);
  // Space leaves the title; holding d for a second walks right.
  xdotool("key space");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const test::Picture playStart = test::capture(display_, window);
  xdotool("keydown d");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  xdotool("keyup d");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const test::Picture walked = test::capture(display_, window);

  EXPECT_TRUE(running()) << errorOutput();
  // The title is gone, and walking right moved the robot and the view.
  EXPECT_GT(changedPixels(title, playStart), 640 * 480 / 10);
  // 640 * 480 / 10 is 30720 pixels for leaving the title, and / 50 is 6144 for the walk.
  EXPECT_GT(changedPixels(playStart, walked), 640 * 480 / 50);

  test::requestClose(display_, window);
  // A requested close must end with status 0.
  EXPECT_EQ(waitForExit(10.0), 0) << errorOutput();
}

// A missing picture, or one that lies about its size, that the driver cannot
// hold, or that is not a file at all: refused at once in a box (closing it
// ends the process), naming the file, within bounded memory.
TEST_F(GameFolder, MissingOrHostilePicturesRefuseTheStart) {
  // A null plant leaves the picture out; `said` is a fragment the error output must contain.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* said;
  } const cases[] = {
      {"missing", nullptr, "looked in"},
      {"65535 x 65535 at 32 bits in 1 KB",
       [](const fs::path& path) { writeBytes(path, media::bmp(65535, 65535, 32, 1024 - 54)); }, "too large"},
      {"32768 x 1, past the driver's limit", [](const fs::path& path) { writeBytes(path, media::bmp(32768, 1, 24)); },
       "OpenGL driver takes at most"},
      {"a named pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "named pipe"},
  };
  // Each case starts a fresh copy of the game; the media folder is removed at the end of the case
  // so that the next create_directory and copy_file calls do not meet leftover files.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startBesideMedia("Title.bmp", c.plant);
    const Window box = test::waitForWindow(display_, "Plenkwise", 20.0);
    ASSERT_NE(box, 0u) << errorOutput();
    test::requestClose(display_, box);
    // Closing the refusal box ends the process with status 1.
    EXPECT_EQ(waitForExit(10.0), 1);
    const std::string said = errorOutput();
    // The file name must appear in double quotes.
    EXPECT_NE(said.find("\"Title.bmp\""), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    fs::remove_all(folder_ / "media");
  }
}

// A sound with nothing in it is left out (it was once copied from a null
// pointer); the game starts without it.
TEST_F(GameFolder, AnEmptySoundIsLeftOutAndTheGameStarts) {
  using Chunks = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
  // A WAV with a format chunk and an empty data chunk: a valid header with no samples.
  startBesideMedia("bing2.wav", [](const fs::path& path) {
    writeBytes(path, media::wav(Chunks{{"fmt ", media::wavFormat()}, {"data", {}}}));
  });
  const Window window = test::waitForWindow(display_, "Plenkwise", 20.0);
  ASSERT_NE(window, 0u) << errorOutput();
  EXPECT_TRUE(running()) << errorOutput();
  test::requestClose(display_, window);
  // The game still exits with 0 after the empty sound was left out.
  EXPECT_EQ(waitForExit(10.0), 0) << errorOutput();
  const std::string said = errorOutput();
  EXPECT_NE(said.find("bing2.wav\": no sample data"), std::string::npos) << said;
}

// While the refusal is shown, SIGTERM ends the process like any other.
TEST_F(GameFolder, TerminatingDuringTheStartErrorBoxEndsTheProcess) {
  // A null plant leaves Title.bmp out, which brings up the refusal box.
  startBesideMedia("Title.bmp", nullptr);
  const Window box = test::waitForWindow(display_, "Plenkwise", 20.0);
  ASSERT_NE(box, 0u) << errorOutput();
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  // 128 + SIGTERM is what waitForExit reports for death by that signal.
  EXPECT_EQ(waitForExit(10.0), 128 + SIGTERM) << errorOutput();
  // The box goes with it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls in 0.1 s steps until no window matches or 10 s pass; the check after it then fails if
  // the box outlived the process.
  while (test::waitForWindow(display_, "Plenkwise", 0.1) != 0 && std::chrono::steady_clock::now() < end) {
  }
  EXPECT_EQ(test::waitForWindow(display_, "Plenkwise", 0.5), 0u);
}

TEST_F(GameFolder, MissingLevelRefusesTheStart) {
  // A gap in the middle of the sequence is enough to refuse the start, and the message names the
  // missing file.
  fs::remove(folder_ / "Level7.lev");
  start(PLENKWISE_GAME);
  const Window box = test::waitForWindow(display_, "Plenkwise", 20.0);
  ASSERT_NE(box, 0u) << errorOutput();
  test::requestClose(display_, box);
  EXPECT_EQ(waitForExit(10.0), 1);
  EXPECT_NE(errorOutput().find("Level7.lev"), std::string::npos) << errorOutput();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST_F(GameFolder, PFreezesThePictureAndPResumesIt) {
  // d stays held across both presses of p, so the comparisons below show the pause, not a released
  // key.
  const Window window = startGame();
  ASSERT_NE(window, 0u) << errorOutput();
  xdotool("key space");
  sleepMs(300);
  xdotool("keydown d");
  sleepMs(400);
  const test::Picture walking = test::capture(display_, window);
  xdotool("key p");
  sleepMs(300);
  const test::Picture paused = test::capture(display_, window);
  sleepMs(700);
  const test::Picture stillPaused = test::capture(display_, window);
  // A quarter of the window is 76800 pixels; a dimmed picture changes most of them.
  EXPECT_GT(changedPixels(walking, paused), 640 * 480 / 4) << "the picture dims and the panel shows";
  // Exactly zero: any movement while paused fails.
  EXPECT_EQ(changedPixels(paused, stillPaused), 0) << "nothing moves while paused, D held or not";
  xdotool("key p");
  sleepMs(600);
  const test::Picture resumed = test::capture(display_, window);
  xdotool("keyup d");
  EXPECT_GT(changedPixels(stillPaused, resumed), 640 * 480 / 4);
  // 640 * 480 / 100 is 3072 pixels of change since the walking capture, so the walk has gone on
  // after the resume.
  EXPECT_GT(changedPixels(walking, resumed), 640 * 480 / 100) << "the robot walked on";
  test::requestClose(display_, window);
  EXPECT_EQ(waitForExit(10.0), 0) << errorOutput();
}

TEST_F(GameFolder, AWonLevelIsRememberedAndTheTitleOffersToContinue) {
  Window window = startGame();
  ASSERT_NE(window, 0u) << errorOutput();
  const test::Picture firstTitle = test::capture(display_, window);
  // No progress file exists before a level is won, so its appearance below marks the win.
  EXPECT_FALSE(fs::exists(progressFile()));
  xdotool("key space");
  sleepMs(200);
  xdotool("keydown d");  // the floor level: walk right into the goal
  // Polls every 100 ms for up to 30 s while d stays held.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(progressFile()) && std::chrono::steady_clock::now() < end) sleepMs(100);
  xdotool("keyup d");
  ASSERT_TRUE(fs::exists(progressFile())) << "Level 1 was not won in 30 s: " << errorOutput();
  test::requestClose(display_, window);
  ASSERT_EQ(waitForExit(10.0), 0) << errorOutput();
  std::ifstream saved(progressFile());
  std::stringstream text;
  text << saved.rdbuf();
  // The saved file records level 1 as the furthest reached and has a best entry for index 0.
  EXPECT_NE(text.str().find("furthest 1\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("best 0 "), std::string::npos) << text.str();

  window = startGame();
  ASSERT_NE(window, 0u) << errorOutput();
  const test::Picture secondTitle = test::capture(display_, window);
  // More than 500 changed pixels between the two title screens.
  EXPECT_GT(changedPixels(firstTitle, secondTitle), 500) << "the title offers to continue";
  test::requestClose(display_, window);
  EXPECT_EQ(waitForExit(10.0), 0) << errorOutput();
}

TEST_F(GameFolder, ABrokenProgressFileIsIgnoredWithOneLine) {
  fs::create_directories(progressFile().parent_path());
  std::ofstream(progressFile()) << "plenkwise-progress 1\nfurthest 3\nbest 2 4";  // cut short
  const Window window = startGame();
  ASSERT_NE(window, 0u) << errorOutput();
  xdotool("key space");
  sleepMs(300);
  // The cut-short file must not stop play.
  EXPECT_TRUE(running());
  test::requestClose(display_, window);
  EXPECT_EQ(waitForExit(10.0), 0);
  const std::string said = errorOutput();
  // The message names the full path of the ignored file.
  EXPECT_NE(said.find("ignoring " + progressFile().string()), std::string::npos) << said;
}

// The game's sound as SDL's disk audio driver records it: 16-bit samples.
std::vector<int16_t> recordedSamples(const fs::path& file, size_t fromByte) {
  std::ifstream in(file, std::ios::binary);
  // Rounding fromByte down to an even offset keeps reads on 16-bit sample boundaries, e.g. 20001
  // becomes 20000.
  in.seekg(static_cast<std::streamoff>(fromByte & ~static_cast<size_t>(1)));
  std::vector<int16_t> samples;
  int16_t s = 0;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  return samples;
}

int loudest(const std::vector<int16_t>& samples) {
  int peak = 0;
  // abs is taken on an int, so -32768 counts as 32768.
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Without the music (its file missing), the recording is silent until the
// game makes a sound: after a jump it is not.
TEST_F(GameFolder, AJumpIsHeard) {
  // Leaving out songfinal.wav keeps the music out of the recording.
  const std::string game = copyGameBesideMedia("songfinal.wav", nullptr);
  const fs::path audio = folder_ / "audio.raw";
  // SDL's disk driver writes the mixed output to this file, which grows while the game runs.
  environment_ = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}};
  const Window window = startGame(game);
  ASSERT_NE(window, 0u) << errorOutput();
  xdotool("key space");
  sleepMs(2500);  // the start's chime and the first landing die away
  // The file size just before the jump marks where the jump's sound can begin in the recording.
  const size_t beforeJump = fs::file_size(audio);
  xdotool("key w");
  sleepMs(1000);
  test::requestClose(display_, window);
  EXPECT_EQ(waitForExit(10.0), 0) << errorOutput();
  // quiet starts 20000 bytes (10000 samples) before the jump, or at 0 when less was recorded; its
  // first 8000 samples, 16000 bytes, all lie before the jump.
  const std::vector<int16_t> quiet = recordedSamples(audio, beforeJump > 20000 ? beforeJump - 20000 : 0);
  const std::vector<int16_t> after = recordedSamples(audio, beforeJump);
  ASSERT_GT(after.size(), 20000u) << "the recording did not go on after the jump";
  // quiet starts no later than after, so it is at least as long as after, more than 20000 samples,
  // and the first 8000 exist.
  EXPECT_LT(loudest(std::vector<int16_t>(quiet.begin(), quiet.begin() + 8000)), 64) << "silent before the jump";
  // Any sample above 2000 in size after the jump counts as hearing it.
  EXPECT_GT(loudest(after), 2000) << "the jump is heard";
  EXPECT_NE(errorOutput().find("songfinal.wav"), std::string::npos) << "the missing music is named";
}

TEST_F(GameFolder, WithoutAnAudioDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
  // A driver name that does not exist means no audio device can be opened.
  environment_ = {{"SDL_AUDIODRIVER", "no_such_driver"}};
  const Window window = startGame();
  ASSERT_NE(window, 0u) << errorOutput();
  xdotool("key space");
  xdotool("key w");
  sleepMs(300);
  EXPECT_TRUE(running());
  test::requestClose(display_, window);
  EXPECT_EQ(waitForExit(10.0), 0);
  const std::string said = errorOutput();
  const size_t first = said.find("no audio device");
  ASSERT_NE(first, std::string::npos) << said;
  // A second search from just past the first match must fail, so the message appears once.
  EXPECT_EQ(said.find("no audio device", first + 1), std::string::npos) << said;
  // A single newline means the whole error output is that one line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "nothing but that line: " << said;
}

TEST_F(GameFolder, MuteIsRememberedAndSilencesEverything) {
  const fs::path audio = folder_ / "audio.raw";
  environment_ = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}};
  Window window = startGame();
  ASSERT_NE(window, 0u) << errorOutput();
  // m on the title screen turns mute on; the settings file must then hold muted 1.
  xdotool("key m");
  sleepMs(300);
  test::requestClose(display_, window);
  ASSERT_EQ(waitForExit(10.0), 0) << errorOutput();
  std::ifstream settings(folder_ / "config" / "plenkwise" / "settings");
  std::stringstream text;
  text << settings.rdbuf();
  EXPECT_NE(text.str().find("muted 1"), std::string::npos) << text.str();

  // The recording is removed so the second run's file holds only that run's sound.
  fs::remove(audio);
  window = startGame();
  ASSERT_NE(window, 0u) << errorOutput();
  xdotool("key space");
  sleepMs(500);
  xdotool("key w");
  sleepMs(800);
  test::requestClose(display_, window);
  ASSERT_EQ(waitForExit(10.0), 0) << errorOutput();
  const std::vector<int16_t> all = recordedSamples(audio, 0);
  ASSERT_GT(all.size(), 20000u);
  // A peak of 0: not one sample of music, chime or jump was mixed in.
  EXPECT_EQ(loudest(all), 0) << "muted: not even the music";
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
// The programs as installed: staged into a scratch root and started from "/"
// with nothing around them, they find their files in ../share/plenkwise.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "../staged_install.h"
#include "x11_window.h"

namespace pw {
namespace {

// What one run showed: the window's picture a moment after it appeared, and
// how the program ended when asked to close.
struct WindowRun {
  test::Picture picture;
  int exitCode = -1;
  std::string errorOutput;
};

class InstalledGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage_ = std::make_unique<test::StagedInstall>();
    test::stageInstall(*stage_);
  }
  static void TearDownTestSuite() { stage_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(stage_->ok) << stage_->log;
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "needs an X display (run under scripts/with-xvfb.sh)";
    // The window of a program that just ended may still be listed while the
    // server destroys it; asking about it then is no reason to stop the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  static std::string installed(const char* program) { return stage_->prefix() + "/bin/" + program; }

  // Starts `program` from "/", waits for its window titled `title`, captures
  // it and closes it.
  WindowRun runFromRoot(const std::string& program, const std::string& title) {
    WindowRun run;
    const std::string errors = stage_->root.file("stderr.txt");
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir("/") != 0) _exit(126);
      const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const Window window = test::waitForWindow(display_, title.c_str(), 20.0);
    if (window != 0) {
      run.picture = settledPicture(window, 15.0);
      test::requestClose(display_, window);
      run.exitCode = waitForExit(10.0);
    }
    run.errorOutput = levels::slurp(errors);
    return run;
  }

  // The window once it shows something and has stopped changing; on a busy
  // machine the first frames may come late. The last capture when time runs out.
  test::Picture settledPicture(Window window, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    test::Picture previous = test::capture(display_, window);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      test::Picture next = test::capture(display_, window);
      const double change = test::meanDifference(next, previous);
      previous = std::move(next);
      if (!test::litBox(previous).empty() && change >= 0 && change < 0.5) break;
    }
    return previous;
  }

  // The exit status, or -1 when the process did not end in time.
  int waitForExit(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  static std::unique_ptr<test::StagedInstall> stage_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
};

std::unique_ptr<test::StagedInstall> InstalledGame::stage_;

TEST_F(InstalledGame, ShowsTheSameTitleScreenAsTheBuiltGame) {
  const WindowRun built = runFromRoot(PLENKWISE_GAME, "Plenkwise");
  ASSERT_EQ(built.exitCode, 0) << built.errorOutput;
  const WindowRun run = runFromRoot(installed("plenkwise"), "Plenkwise");
  // A refused start shows a small message box of the same title instead.
  ASSERT_EQ(run.picture.width, 640) << run.errorOutput;
  ASSERT_EQ(run.picture.height, 480);
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_LT(test::meanDifference(test::shrink(run.picture, 8), test::shrink(built.picture, 8)), 4.0);
  EXPECT_FALSE(test::litBox(run.picture).empty());
}

TEST_F(InstalledGame, EditorStarts) {
  const WindowRun run = runFromRoot(installed("plenkwise-editor"), "Plenkwise - untitled");
  EXPECT_EQ(run.picture.width, 640) << run.errorOutput;
  EXPECT_EQ(run.picture.height, 480);
  EXPECT_FALSE(test::litBox(run.picture).empty());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
}

// Installed under a folder longer than 260 characters, the game still finds
// its files beside it.
TEST_F(InstalledGame, StartsFromAFolderLongerThan260Characters) {
  const std::string part(150, 'i');
  const std::string prefix = stage_->root.path() + "/" + part + "/" + part + "/usr";
  ASSERT_GT(prefix.size(), 300u);
  std::filesystem::create_directories(prefix);
  std::filesystem::copy(stage_->prefix(), prefix, std::filesystem::copy_options::recursive);
  const WindowRun run = runFromRoot(prefix + "/bin/plenkwise", "Plenkwise");
  ASSERT_EQ(run.picture.width, 640) << run.errorOutput;
  EXPECT_FALSE(test::litBox(run.picture).empty());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
}

}  // namespace
}  // namespace pw

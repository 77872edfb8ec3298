// SPDX-License-Identifier: MIT
// The real game and editor in windows of other sizes, on a virtual display
// of 1600 x 1200: the picture fills the largest 4:3 area with black bars
// beside it, F11 and Alt+Enter switch fullscreen and back, the window's size
// is remembered, and an editor click lands under the cursor.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "input/picture_area.h"
#include "session_tools.h"
#include "x11_window.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using test::pause;
using test::xdotool;

bool waitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    pause(50);
  }
  return done();
}

// Share of the pixels of a rectangle that are not black.
double litShare(const test::Picture& p, int x0, int y0, int width, int height) {
  int lit = 0;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) lit += p.black(x, y) ? 0 : 1;
  return width * height > 0 ? static_cast<double>(lit) / (width * height) : 0.0;
}

class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::makeScratchFolder("window");
    ASSERT_FALSE(folder_.empty());
    fs::create_directories(folder_ / "config/plenkwise");
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "needs an X display (run under scripts/with-xvfb.sh)";
  }
  void TearDown() override {
    test::killProgram(pid_);
    test::killProgram(manager_);
    if (display_ != nullptr) XCloseDisplay(display_);
    fs::remove_all(folder_);
  }

  fs::path settingsFile() const { return folder_ / "config/plenkwise/settings"; }
  void writeSettings(int width, int height) {
    std::ofstream(settingsFile()) << "window_width " << width << "\nwindow_height " << height << "\n";
  }
  std::string settingsText() const {
    std::ifstream in(settingsFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Starts the program in the game's data folder (its levels and media),
  // with the scratch folder as its configuration home; waits for its window.
  void start(const char* program) {
    pid_ = test::startProgram(program, PLENKWISE_SOURCE_DIR "/data",
                              {{"XDG_CONFIG_HOME", (folder_ / "config").string()}}, folder_ / "stderr.txt");
    ASSERT_GE(pid_, 0);
    waitFor(
        [&] {
          window_ = findWindow();
          return window_ != 0;
        },
        20.0);
    ASSERT_NE(window_, 0u) << errorOutput();
    pause(500);
  }

  // The viewable window whose title starts with "Plenkwise", framed by a
  // window manager or not.
  Window findWindow() {
    FILE* pipe = popen("xdotool search --onlyvisible --name '^Plenkwise' 2>/dev/null", "r");
    if (pipe == nullptr) return 0;
    unsigned long found = 0;
    if (std::fscanf(pipe, "%lu", &found) != 1) found = 0;
    pclose(pipe);
    return static_cast<Window>(found);
  }

  // A window manager, as every desktop has: fullscreen is its business.
  void startWindowManager() {
    manager_ = fork();
    ASSERT_GE(manager_, 0);
    if (manager_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(waitFor(
        [&] {
          Atom type = 0;
          int format = 0;
          unsigned long count = 0, after = 0;
          unsigned char* data = nullptr;
          const bool up = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, AnyPropertyType,
                                             &type, &format, &count, &after, &data) == Success &&
                          count > 0;
          if (data != nullptr) XFree(data);
          return up;
        },
        20.0))
        << "openbox did not start";
  }

  std::string errorOutput() const { return readText((folder_ / "stderr.txt").string()); }

  std::string id() const { return std::to_string(window_); }

  bool hasSize(int width, int height) {
    return waitFor(
        [&] {
          XWindowAttributes a;
          return XGetWindowAttributes(display_, window_, &a) != 0 && a.width == width && a.height == height;
        },
        10.0);
  }

  void resize(int width, int height) {
    xdotool("windowsize " + id() + " " + std::to_string(width) + " " + std::to_string(height));
    ASSERT_TRUE(hasSize(width, height));
    pause(400);  // a few frames at the new size
  }

  // Every quadrant of the 4:3 area holds picture; every bar beside it is
  // black; the picture reaches the edges of its area (no 640 x 480 corner).
  // Empty when so, else what is wrong.
  std::string letterboxFault(int width, int height) {
    const test::Picture p = test::capture(display_, window_);
    if (p.width != width || p.height != height)
      return "the window is " + std::to_string(p.width) + " x " + std::to_string(p.height);
    const PictureArea a = fitPicture(width, height);
    const int halfW = a.width / 2, halfH = a.height / 2;
    for (int q = 0; q < 4; ++q) {
      const int x0 = a.x + (q % 2) * halfW, y0 = a.y + (q / 2) * halfH;
      if (litShare(p, x0, y0, halfW, halfH) <= 0.5) return "quadrant " + std::to_string(q) + " is dark";
    }
    if (litShare(p, 0, 0, a.x, height) > 0.0) return "the left bar is lit";
    if (litShare(p, a.x + a.width, 0, width - a.x - a.width, height) > 0.0) return "the right bar is lit";
    if (litShare(p, 0, 0, width, a.y) > 0.0) return "the top bar is lit";
    if (litShare(p, 0, a.y + a.height, width, height - a.y - a.height) > 0.0) return "the bottom bar is lit";
    if (litShare(p, a.x, a.y + a.height - 4, a.width, 4) <= 0.5) return "the area's bottom rows are dark";
    if (litShare(p, a.x + a.width - 4, a.y, 4, a.height) <= 0.5) return "the area's right columns are dark";
    return "";
  }

  void expectLetterboxed(int width, int height) {
    std::string fault;
    // A loaded machine may take a few frames to draw at the new size.
    waitFor([&] { return (fault = letterboxFault(width, height)).empty(); }, 5.0);
    EXPECT_EQ(fault, "") << width << " x " << height;
  }

  // The editor with unsaved changes asks before it quits; these tests do not
  // keep what they built.
  void discard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  void close() {
    test::requestClose(display_, window_);
    EXPECT_TRUE(waitFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 10.0)) << errorOutput();
    pid_ = -1;
  }

  fs::path folder_;
  Display* display_ = nullptr;
  Window window_ = 0;
  pid_t pid_ = -1;
  pid_t manager_ = -1;
};

TEST_F(WindowSession, PictureFillsTheFourByThreeAreaAtAnySize) {
  writeSettings(1200, 900);  // the remembered size
  start(PLENKWISE_GAME);
  ASSERT_TRUE(hasSize(1200, 900));
  expectLetterboxed(1200, 900);

  const int sizes[][2] = {{1200, 700}, {800, 900}, {320, 240}};
  for (const auto& s : sizes) {
    resize(s[0], s[1]);
    expectLetterboxed(s[0], s[1]);
  }
  resize(1000, 600);
  close();
  // The size the window had last is the one remembered; only the fields
  // that changed are written, so the windowed state stays the file's default.
  const std::string kept = settingsText();
  EXPECT_NE(kept.find("window_width 1000\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("window_height 600\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("fullscreen 1"), std::string::npos) << kept;
}

TEST_F(WindowSession, FullscreenKeysCoverTheScreenAndRestore) {
  startWindowManager();
  start(PLENKWISE_GAME);
  ASSERT_TRUE(hasSize(640, 480));
  const int screenW = DisplayWidth(display_, DefaultScreen(display_));
  const int screenH = DisplayHeight(display_, DefaultScreen(display_));
  xdotool("windowfocus --sync " + id());

  xdotool("key F11");
  ASSERT_TRUE(hasSize(screenW, screenH)) << "F11 did not cover the screen";
  pause(400);
  expectLetterboxed(screenW, screenH);
  EXPECT_NE(settingsText().find("fullscreen 1\n"), std::string::npos) << settingsText();
  xdotool("key F11");
  ASSERT_TRUE(hasSize(640, 480)) << "F11 did not restore the window";
  pause(400);
  expectLetterboxed(640, 480);

  xdotool("windowfocus --sync " + id());
  xdotool("key alt+Return");
  ASSERT_TRUE(hasSize(screenW, screenH)) << "Alt+Enter did not cover the screen";
  xdotool("key alt+Return");
  ASSERT_TRUE(hasSize(640, 480)) << "Alt+Enter did not restore the window";
  close();
  EXPECT_NE(settingsText().find("fullscreen 0\n"), std::string::npos) << settingsText();
}

// Where a sprite of the picture sits: the centroid of the pixels that got
// brighter from `before` to `after`, within `radius` of (cx, cy).
bool brightenedCentroid(const test::Picture& before, const test::Picture& after, int cx, int cy, int radius, double& x,
                        double& y) {
  double sum = 0, sx = 0, sy = 0;
  for (int py = cy - radius; py <= cy + radius; ++py)
    for (int px = cx - radius; px <= cx + radius; ++px) {
      if (px < 0 || py < 0 || px >= after.width || py >= after.height) continue;
      const uint8_t* a = after.at(px, py);
      const uint8_t* b = before.at(px, py);
      const int gain = (a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]);
      if (gain <= 30) continue;
      sum += gain;
      sx += gain * px;
      sy += gain * py;
    }
  if (sum <= 0) return false;
  x = sx / sum;
  y = sy / sum;
  return true;
}

TEST_F(WindowSession, EditorClickAddsAMassUnderTheCursor) {
  struct Case {
    int width, height;  // the window
    int x, y;           // the click, client pixels
  };
  // 960 x 720: the window; 1200 x 720: the same picture with bars beside it.
  const Case cases[] = {{960, 720, 700, 500}, {1200, 720, 820, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    writeSettings(c.width, c.height);
    start(PLENKWISE_EDITOR);
    ASSERT_TRUE(hasSize(c.width, c.height));
    auto click = [&](int x, int y) {
      xdotool("mousemove --window " + id() + " " + std::to_string(x) + " " + std::to_string(y));
      pause(100);
      xdotool("mousedown 1");
      pause(150);
      xdotool("mouseup 1");
      pause(150);
    };
    // Away from where the mass goes, so the cursor's sprite is not there; and
    // still, so a slow frame does not show half of a change.
    auto settledPicture = [&] {
      xdotool("mousemove --window " + id() + " " + std::to_string(c.width / 2) + " 100");
      test::Picture last = test::capture(display_, window_);
      waitFor(
          [&] {
            pause(200);
            const test::Picture now = test::capture(display_, window_);
            const bool still = test::meanDifference(last, now) < 0.2;
            last = now;
            return still;
          },
          5.0);
      return last;
    };
    auto titleMarked = [&] { return test::windowTitle(display_, window_).find('*') != std::string::npos; };
    click(c.width / 2, c.height / 2);  // leaves the title screen
    const test::Picture empty = settledPicture();
    if (c.width > 1000) {
      click(40, c.height / 2);  // on the left bar: nothing happens
      const test::Picture afterBar = settledPicture();
      double bx = 0, by = 0;
      EXPECT_FALSE(brightenedCentroid(empty, afterBar, c.x, c.y, 40, bx, by)) << "a click on the bar added a mass";
      EXPECT_FALSE(titleMarked()) << "the level changed";
    }
    click(c.x, c.y);
    ASSERT_TRUE(waitFor(titleMarked, 10.0)) << "the level did not change";
    const test::Picture added = settledPicture();
    double x = 0, y = 0;
    ASSERT_TRUE(brightenedCentroid(empty, added, c.x, c.y, 40, x, y)) << "no mass appeared near the click";
    EXPECT_NEAR(x, c.x, 2.0);
    EXPECT_NEAR(y, c.y, 2.0);
    discard();
  }
}

}  // namespace
}  // namespace pw

// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_frame_pacer.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <ctime>

namespace pw {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kProbeFrames = 30;  // frames over which vsync must prove itself
constexpr int kWarmUpFrames = 5;  // first frames: start-up noise, not counted
constexpr uint64_t kNsPerSecond = 1000000000ull;
constexpr uint64_t kPeriodNs = kNsPerSecond / kFramesPerSecond;
// The sleep ends this long before the deadline; the rest is waited out awake.
// With the timer slack at a microsecond a sleep wakes within tens of
// microseconds of its time, so the awake wait is short or nothing.
constexpr uint64_t kSpinNs = 25000;
#ifdef __linux__
constexpr unsigned long kTimerSlackNs = 1000;
#endif

timespec toTimespec(uint64_t ns) {
  timespec t;
  t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return t;
}

}  // namespace

uint64_t monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * kNsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

void waitForDeadline(uint64_t deadlineNs) {
  if (deadlineNs > kSpinNs) {
    // An absolute sleep: a wake-up after a signal resumes towards the same time.
    const timespec until = toTimespec(deadlineNs - kSpinNs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }
  while (monotonicNs() < deadlineNs) {
  }
}

void FramePacer::start(SDL_Window* window) {
#ifdef __linux__
  // The default slack lets the kernel wake a sleeper 50 us late on purpose.
  prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
#endif
  deadline_ = 0;
  SDL_DisplayMode mode;
  const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : -1;
  const bool sixtyHertz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 59 &&
                          mode.refresh_rate <= 61;
  vsync_ = sixtyHertz && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_ && window != nullptr) SDL_GL_SetSwapInterval(0);
  probeFrames_ = vsync_ ? kProbeFrames + kWarmUpFrames : 0;
}

void FramePacer::afterPresent() {
  const uint64_t now = monotonicNs();
  if (vsync_) {
    if (probeFrames_ == 0) return;
    if (--probeFrames_ == kProbeFrames) probeStart_ = now;
    if (probeFrames_ > 0) return;
    // A swap that does not block shows up as frames faster than the display.
    const uint64_t elapsed = now - probeStart_;
    if (elapsed >= kPeriodNs * kProbeFrames * 9 / 10) return;
    vsync_ = false;
    SDL_GL_SetSwapInterval(0);
    deadline_ = now + kPeriodNs;
    return;
  }
  if (deadline_ == 0) deadline_ = now + kPeriodNs;
  if (now > deadline_) {
    // Late: the next frame gets its full time; lost frames are not made up.
    deadline_ = now + kPeriodNs;
    return;
  }
  waitForDeadline(deadline_);
  deadline_ += kPeriodNs;
}

}  // namespace pw

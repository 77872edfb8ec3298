// SPDX-License-Identifier: MIT
#pragma once
// Holds the game at 60 frames a second on any display. The game advances one
// fixed step per frame, so the frame rate is the game's speed. Vsync is used
// only where the display runs at about 60 Hz and the swap is seen to block;
// elsewhere (no vsync, a virtual display, 120 or 144 Hz) a deadline paces the
// frames: one sleep until 25 us before it, then the rest
// waited out awake.

#include <SDL.h>

#include <cstdint>

namespace pw {

// CLOCK_MONOTONIC in nanoseconds: the clock the deadlines are kept on.
uint64_t monotonicNs();
// Returns at `deadlineNs` (monotonicNs), or at once when it has passed.
void waitForDeadline(uint64_t deadlineNs);

class FramePacer {
 public:
  // After the context exists: decides whether to try vsync (never without a window).
  void start(SDL_Window* window);
  // After each present: waits for the frame's time.
  void afterPresent();

  bool usesVsync() const { return vsync_; }

 private:
  uint64_t deadline_ = 0;  // when the next frame may be shown (limiter), monotonicNs
  bool vsync_ = false;
  int probeFrames_ = 0;  // frames left to watch the swap
  uint64_t probeStart_ = 0;
};

}  // namespace pw

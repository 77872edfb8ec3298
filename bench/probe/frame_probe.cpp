// SPDX-License-Identifier: MIT
// A preloaded library (LD_PRELOAD) that watches a running program from the
// outside, one frame being one SDL_GL_SwapWindow:
//   PW_PROBE_FIRST_FRAME=FILE   writes the monotonic clock (ns) when the first
//                               swap returns into FILE, then ends the program;
//   PW_PROBE_ALLOCATIONS=FILE   counts every malloc, calloc, realloc and
//                               aligned allocation of every thread over
//                               PW_PROBE_FRAMES frames (600) after skipping
//                               PW_PROBE_SKIP frames (120), writes
//                               "frames N allocations M per_frame X" into
//                               FILE, then ends the program;
//   PW_PROBE_STACKS=FILE        with PW_PROBE_ALLOCATIONS, also writes the
//                               call stack of every allocation of the first
//                               counted frame into FILE, to see whose they are;
//   PW_PROBE_INTERVALS=FILE     with PW_PROBE_ALLOCATIONS, also writes the
//                               frame rate and the spread of the intervals
//                               between swaps over the counted frames.
// The program itself allocates nothing per frame, so what is counted is the
// window system's and the OpenGL driver's doing.

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<uint64_t> g_allocations{0};
std::atomic<int> g_stacksFd{-1};  // open while one frame's stacks are written
thread_local bool t_inProbe = false;

// backtrace() may allocate itself (it loads the unwinder on first use): an
// allocation made while a stack is written is counted but not traced.
void writeStack() {
  const int fd = g_stacksFd.load(std::memory_order_relaxed);
  if (fd < 0 || t_inProbe) return;
  t_inProbe = true;
  void* frames[32];
  const int depth = backtrace(frames, 32);
  static const char kSeparator[] = "--- allocation\n";
  const ssize_t written = ::write(fd, kSeparator, sizeof kSeparator - 1);
  (void)written;
  backtrace_symbols_fd(frames, depth, fd);
  t_inProbe = false;
}

void count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  writeStack();
}

long environmentNumber(const char* name, long otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && text[0] != '\0' ? std::strtol(text, nullptr, 10) : otherwise;
}

// Written with plain system calls: nothing here may allocate.
void writeAndEnd(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    const ssize_t written = ::write(fd, text, std::strlen(text));
    (void)written;
    ::close(fd);
  }
  ::_exit(0);
}

// Swap times of the counted frames, kept without allocating.
constexpr long kMaxIntervals = 1 << 16;
uint64_t g_swapNs[kMaxIntervals + 1];

uint64_t monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// "fps F jitter_us J worst_us W": the mean rate, the standard deviation of
// the intervals and the interval farthest from 1/60 s.
void writeIntervals(const char* path, long intervals) {
  if (intervals > kMaxIntervals) intervals = kMaxIntervals;
  if (intervals < 1) return;
  const double mean = static_cast<double>(g_swapNs[intervals] - g_swapNs[0]) / 1e3 / intervals;
  double squares = 0.0, worst = 0.0;
  for (long i = 0; i < intervals; ++i) {
    const double us = static_cast<double>(g_swapNs[i + 1] - g_swapNs[i]) / 1e3;
    squares += (us - mean) * (us - mean);
    worst = std::fmax(worst, std::fabs(us - 1e6 / 60.0));
  }
  char line[128];
  std::snprintf(line, sizeof line, "fps %.2f jitter_us %.0f worst_us %.0f\n", 1e6 / mean,
                std::sqrt(squares / intervals), worst);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, line, std::strlen(line));
  (void)written;
  ::close(fd);
}

void afterFrame() {
  static long frames = 0;
  ++frames;
  if (frames == 1) {
    if (const char* path = std::getenv("PW_PROBE_FIRST_FRAME")) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      char line[64];
      std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      writeAndEnd(path, line);
    }
  }
  const char* path = std::getenv("PW_PROBE_ALLOCATIONS");
  if (path == nullptr) return;
  static const long skip = environmentNumber("PW_PROBE_SKIP", 120);
  static const long counted = environmentNumber("PW_PROBE_FRAMES", 600);
  static uint64_t start = 0;
  if (frames >= skip && frames - skip <= kMaxIntervals) g_swapNs[frames - skip] = monotonicNs();
  if (frames == skip) {
    start = g_allocations.load();
    if (const char* stacks = std::getenv("PW_PROBE_STACKS")) {
      void* warm[1];
      t_inProbe = true;
      backtrace(warm, 1);
      t_inProbe = false;
      g_stacksFd.store(::open(stacks, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    }
  }
  if (frames == skip + 1) {
    const int fd = g_stacksFd.exchange(-1);
    if (fd >= 0) ::close(fd);
  }
  if (frames == skip + counted) {
    if (const char* intervals = std::getenv("PW_PROBE_INTERVALS")) writeIntervals(intervals, counted);
    const uint64_t allocations = g_allocations.load() - start;
    char line[128];
    std::snprintf(line, sizeof line, "frames %ld allocations %llu per_frame %.2f\n", counted,
                  static_cast<unsigned long long>(allocations), static_cast<double>(allocations) / counted);
    writeAndEnd(path, line);
  }
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  count();
  return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
  count();
  return __libc_calloc(n, size);
}

void* realloc(void* pointer, size_t size) {
  count();
  return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  count();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}

struct SDL_Window;
void SDL_GL_SwapWindow(SDL_Window* window) {
  using Swap = void (*)(SDL_Window*);
  static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  real(window);
  afterFrame();
}

}  // extern "C"

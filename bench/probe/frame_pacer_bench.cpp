// SPDX-License-Identifier: MIT
// The frame pacer's wait, 300 frames of 60 per second with no work in them,
// beside the wait it replaced (sleep to a quarter millisecond before the
// deadline at the default timer slack, then poll SDL's counter). Counters:
// fps, jitter (standard deviation of the frame interval, us), worst (largest
// distance of an interval from 16,667 us), awake (thread CPU time per frame,
// us: what the wait costs the machine).

#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_frame_pacer.h"

namespace pw {
namespace {

constexpr int kFrames = 300;
constexpr uint64_t kPeriodNs = 1000000000ull / 60;

double threadCpuUs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void previousWait(uint64_t deadline, uint64_t frequency) {
  const uint64_t margin = frequency / 4000;
  for (uint64_t now = SDL_GetPerformanceCounter(); now < deadline; now = SDL_GetPerformanceCounter()) {
    const uint64_t left = deadline - now;
    if (left > margin) {
      std::this_thread::sleep_for(std::chrono::nanoseconds((left - margin) * 1000000000ull / frequency));
    }
  }
}

template <typename Now, typename Wait>
void paceFrames(benchmark::State& state, uint64_t period, Now now, Wait wait, double ticksPerUs) {
  std::vector<double> intervals;
  intervals.reserve(kFrames);
  for (auto _ : state) {
    const double cpuStart = threadCpuUs();
    uint64_t deadline = now() + period;
    uint64_t last = now();
    for (int f = 0; f < kFrames; ++f) {
      wait(deadline);
      const uint64_t t = now();
      intervals.push_back(static_cast<double>(t - last) / ticksPerUs);
      last = t;
      deadline += period;
    }
    state.counters["awake_us"] = (threadCpuUs() - cpuStart) / kFrames;
  }
  double sum = 0, worst = 0;
  for (double i : intervals) sum += i;
  const double mean = sum / static_cast<double>(intervals.size());
  double squares = 0;
  for (double i : intervals) {
    squares += (i - mean) * (i - mean);
    worst = std::fmax(worst, std::fabs(i - 1e6 / 60.0));
  }
  state.counters["fps"] = 1e6 / mean;
  state.counters["jitter_us"] = std::sqrt(squares / static_cast<double>(intervals.size()));
  state.counters["worst_us"] = worst;
}

void BM_PreviousWait(benchmark::State& state) {
  prctl(PR_SET_TIMERSLACK, 0, 0, 0, 0);  // back to the default
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  paceFrames(
      state, frequency / 60, [] { return SDL_GetPerformanceCounter(); },
      [frequency](uint64_t d) { previousWait(d, frequency); }, static_cast<double>(frequency) / 1e6);
}

void BM_FramePacerWait(benchmark::State& state) {
  FramePacer pacer;
  pacer.start(nullptr);  // no window: no vsync; sets the timer slack
  paceFrames(
      state, kPeriodNs, [] { return monotonicNs(); }, [](uint64_t d) { waitForDeadline(d); }, 1e3);
}

BENCHMARK(BM_PreviousWait)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePacerWait)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pw

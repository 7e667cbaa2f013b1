#pragma once
// Figures of whole engine frames for the frame-budget benchmarks: each frame's wall time (p50,
// p99), the share of each frame step (timed through the runtime's step observer), heap
// allocations per frame, and the process's peak memory. Header only: every source file of
// bench/ is a program of its own.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "support/AllocationCounter.h"

namespace camp::bench {

using Clock = std::chrono::steady_clock;

/// True while frames are timed (a debugger's condition for breaking on allocations in them).
inline volatile bool gTiming = false;

/// Wall time spent in each of the nine frame steps while installed.
class StepClock {
 public:
  static void Install() {
    Reset();
    engine::Runtime::SetStepObserver(&Observe);
  }
  static void Uninstall() { engine::Runtime::SetStepObserver(nullptr); }
  static void Reset() { Seconds().fill(0); }
  /// Seconds in step n (1..9) since the last Reset.
  static std::array<double, 11>& Seconds() {
    static std::array<double, 11> seconds{};
    return seconds;
  }

 private:
  static void Observe(int step) {
    static Clock::time_point last;
    static int current = 0;
    const Clock::time_point now = Clock::now();
    if (current >= 1 && current <= 9) Seconds()[static_cast<std::size_t>(current)] += std::chrono::duration<double>(now - last).count();
    current = step;
    last = now;
  }
};

/// What each step does, for the counters' names.
inline const char* StepName(int step) {
  static const char* kNames[] = {"",          "1_load",  "2_start",       "3_physics", "4_update",
                                 "5_crowd",   "6_routines", "7_tweens_anim_media", "8_late_ui", "9_destroys"};
  return kNames[step];
}

/// Peak resident memory of the process so far, MiB.
inline double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// Heap in use now (malloc's arenas and mapped blocks), MiB.
inline double HeapInUseMiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// Runs `frame` once per benchmark iteration and reports p50/p99 (µs) of the seconds it returns
/// (one whole engine frame's, timed by the caller so it may do untimed work beside it), the step
/// shares (% of those seconds), allocations per iteration and memory.
template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame) {
  std::vector<double> times;
  times.reserve(1 << 20);
  double heapPeak = HeapInUseMiB();
  StepClock::Install();
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  gTiming = true;
  for (auto _ : state) {
    const double seconds = frame();
    if (times.size() < times.capacity()) times.push_back(seconds);
    state.SetIterationTime(seconds);
    if (++frames % 256 == 0) {
      state.PauseTiming();
      heapPeak = std::max(heapPeak, HeapInUseMiB());
      state.ResumeTiming();
    }
  }
  gTiming = false;
  const long long allocations = camp::heap::Allocations() - before;
  StepClock::Uninstall();
  if (times.empty()) return;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))] * 1e6; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = sorted.back() * 1e6;
  double total = 0;
  for (double t : times) total += t;
  for (int step = 2; step <= 9; ++step)
    state.counters[StepName(step)] = 100.0 * StepClock::Seconds()[static_cast<std::size_t>(step)] / total;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["heap_MiB"] = heapPeak;
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

}  // namespace camp::bench

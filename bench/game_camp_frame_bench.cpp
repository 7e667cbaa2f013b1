// The frame budget of the camp at its busiest: the shipped camp level with every zone open (the
// second resource area, both later customer areas, the lab, the helpers), customer areas copied
// until 12 customers walk between their houses and the counter, the 3 helpers at work, 300
// collectibles lying about and about 3,000 tweens in flight (each collectible bobs, turns and
// pulses, and seven value tweens per collectible stand for the counters and fills of the UI).
// Whole engine frames: p50/p99, the share of each frame step, heap allocations per warm frame
// and peak memory.
#include <benchmark/benchmark.h>

#include <memory>

#include "CampAtPeak.h"
#include "FrameStats.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

void BM_CampFrameAtPeak(benchmark::State& state) {
  AssetDatabase::LoadProjectSettings();
  Runtime::BeginRun();
  auto camp = std::make_unique<camp::bench::CampAtPeak>();
  long long frame = 0;
  // Warm: customers queue and buy, the player restocks and collects twice, helpers carry.
  for (; frame < 720; ++frame) {
    camp->Round(frame);
    Runtime::Step();
  }
  const int tweens = Tweens::ActiveCount();
  camp::bench::TimeFrames(state, [&] {
    camp->Round(frame++);
    const camp::bench::Clock::time_point start = camp::bench::Clock::now();
    Runtime::Step();
    return std::chrono::duration<double>(camp::bench::Clock::now() - start).count();
  });
  state.counters["customers"] = camp->customers;
  state.counters["helpers"] = camp->helpers;
  state.counters["tweens"] = tweens;
  state.counters["objects"] = static_cast<double>(World::Objects().size());
  Runtime::EndRun();
}
BENCHMARK(BM_CampFrameAtPeak)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();

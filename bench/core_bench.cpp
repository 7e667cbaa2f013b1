// Frame cost of the engine core: behaviours and routines, and heap use of a warm frame.
// (Instantiation and scene loading are measured in scene_bench.)
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

class Idle : public Behaviour {
 public:
  void Update() override {}
};

const bool kRegistered = RegisterType<Idle>("BenchIdle");

Routine WaitEachFrame() {
  for (;;) co_await NextFrame{};
}

// Frames of a warm scene; reports heap allocations per frame.
void RunFrames(benchmark::State& state, int perFrameItems) {
  for (int i = 0; i < 10; ++i) Runtime::Step();  // warm up: starts, list growth
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    Runtime::Step();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
  state.counters["ns/item"] = benchmark::Counter(static_cast<double>(frames) * perFrameItems,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  Runtime::BeginRun();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) GameObject::Create("B")->AddComponent<Idle>();
  RunFrames(state, count);
  Runtime::EndRun();
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  Runtime::BeginRun();
  const int count = static_cast<int>(state.range(0));
  auto* host = GameObject::Create("Host")->AddComponent<Idle>();
  for (int i = 0; i < count; ++i) host->StartCoroutine(WaitEachFrame());
  RunFrames(state, count);
  Runtime::EndRun();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Frame cost of the engine core: behaviours and routines, type searches, settled layouts, and
// heap use of a warm frame. (Instantiation and scene loading are measured in scene_bench.)
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/GridLayout3D.h"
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

// Most behaviours of a level sit on inactive objects (pooled items, closed zones) or are
// disabled: a frame's walks should cost only the 100 that run.
void BM_FrameWithMostBehavioursAsleep(benchmark::State& state) {
  Runtime::BeginRun();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("B");
    auto* idle = go->AddComponent<Idle>();
    if (i % 100 == 0) continue;
    if (i % 2) go->SetActive(false);
    else idle->SetEnabled(false);
  }
  RunFrames(state, count / 100);
  Runtime::EndRun();
}
BENCHMARK(BM_FrameWithMostBehavioursAsleep)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Mark : public Component {};
class Other : public Component {};

// A search for the 50 components of one type among 5,000 objects with three components each
// (FindObjectsOfType), beside the walk over every component it replaced.
void WorldToSearch() {
  for (int i = 0; i < 5000; ++i) {
    GameObject* go = GameObject::Create("S");
    go->AddComponent<Other>();
    go->AddComponent<Idle>();
    if (i % 100 == 0) go->AddComponent<Mark>();
  }
}

void BM_FindObjectsOfType(benchmark::State& state) {
  Runtime::BeginRun();
  WorldToSearch();
  for (auto _ : state) benchmark::DoNotOptimize(World::FindObjectsOfType<Mark>(true));
  Runtime::EndRun();
}
BENCHMARK(BM_FindObjectsOfType)->Unit(benchmark::kMicrosecond);

void BM_FindByWalkingEveryComponent(benchmark::State& state) {
  Runtime::BeginRun();
  WorldToSearch();
  for (auto _ : state) {
    std::vector<Mark*> out;
    for (GameObject* go : World::Objects())
      if (go)
        for (const auto& c : go->components())
          if (auto* m = dynamic_cast<Mark*>(c.get())) out.push_back(m);
    benchmark::DoNotOptimize(out);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_FindByWalkingEveryComponent)->Unit(benchmark::kMicrosecond);

// 200 piles of 20 items each that stay put: the layouts' two checks a frame find nothing to do.
void BM_FrameWithSettledLayouts(benchmark::State& state) {
  Runtime::BeginRun();
  for (int p = 0; p < 200; ++p) {
    GameObject* pile = GameObject::Create("Pile");
    pile->AddComponent<GridLayout3D>();
    for (int i = 0; i < 20; ++i) GameObject::Create("Item")->transform().SetParent(&pile->transform());
  }
  RunFrames(state, 200);
  Runtime::EndRun();
}
BENCHMARK(BM_FrameWithSettledLayouts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

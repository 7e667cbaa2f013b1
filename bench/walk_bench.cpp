// Whole frames of the shipped walking scene, as `camp run` plays it: the player walks, turns,
// stops and swims under the stick; time and heap allocations per frame, with and without a trace
// being written.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/packages/Joystick.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// The stick over a 6 s loop: north, east, still, west, south, still (1 s each).
void Steer(long long frame) {
  static const Vector2 kLegs[] = {{0, 1}, {1, 0}, {0, 0}, {-1, 0}, {0, -1}, {0, 0}};
  Joystick::Feed(kLegs[frame / 60 % 6]);
}

void BM_WalkingSceneFrame(benchmark::State& state) {
  const bool traced = state.range(0) != 0;
  AssetDatabase::LoadProjectSettings();
  std::FILE* trace = traced ? std::tmpfile() : nullptr;
  if (trace) Trace::OpenStream(trace);
  Runtime::BeginRun();
  SceneManager::LoadSceneNow("scenes/walk");
  long long frame = 0;
  for (; frame < 360; ++frame) {  // warm: one whole loop of the stick
    Steer(frame);
    Runtime::Step();
  }
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    Steer(frame++);
    Runtime::Step();
    ++frames;
    // Keep the player on the ground, away from the edges, for the whole timing.
    if (frame % 360 == 0) {
      state.PauseTiming();
      if (GameObject* player = GameObject::Find("Player")) player->transform().SetPosition({0, 2, 0});
      state.ResumeTiming();
    }
  }
  state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
  Runtime::EndRun();
  if (trace) {
    Trace::Close();
    std::fclose(trace);
  }
}
BENCHMARK(BM_WalkingSceneFrame)->ArgName("trace")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

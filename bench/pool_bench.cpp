// Cost of the generic object pool: a warm Get + Release pair, with the already-released check on,
// and the heap allocations it makes (none once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "engine/runtime/Runtime.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

struct Item {
  int uses = 0;
};

// Warm pool with `idle` items already resting in it; each iteration takes one and gives it back.
void BM_GetReleasePlain(benchmark::State& state) {
  std::vector<std::unique_ptr<Item>> owned;
  ObjectPool<Item> pool([&owned] { return owned.emplace_back(std::make_unique<Item>()).get(); },
                        [](Item* i) { ++i->uses; }, [](Item* i) { --i->uses; }, {}, true, 10, 10000);
  std::vector<Item*> out;
  for (int i = 0; i < state.range(0) + 1; ++i) out.push_back(pool.Get());
  for (Item* i : out) pool.Release(i);
  const long long before = camp::heap::Allocations();
  long long pairs = 0;
  for (auto _ : state) {
    Item* item = pool.Get();
    benchmark::DoNotOptimize(item);
    pool.Release(item);
    ++pairs;
  }
  state.counters["allocs/pair"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(pairs);
}
BENCHMARK(BM_GetReleasePlain)->Arg(0)->Arg(9)->Arg(100)->Arg(5000);

// The same for engine objects, which the pool holds by handle (a liveness check per idle entry).
void BM_GetReleaseGameObjects(benchmark::State& state) {
  Runtime::BeginRun();
  {
    ObjectPool<GameObject> pool([] { return GameObject::Create("Pooled"); }, [](GameObject* go) { go->layer = 1; },
                                [](GameObject* go) { go->layer = 0; }, {}, true, 10, 10000);
    std::vector<GameObject*> out;
    for (int i = 0; i < state.range(0) + 1; ++i) out.push_back(pool.Get());
    for (GameObject* go : out) pool.Release(go);
    const long long before = camp::heap::Allocations();
    long long pairs = 0;
    for (auto _ : state) {
      GameObject* go = pool.Get();
      benchmark::DoNotOptimize(go);
      pool.Release(go);
      ++pairs;
    }
    state.counters["allocs/pair"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(pairs);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_GetReleaseGameObjects)->Arg(0)->Arg(9)->Arg(100)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();

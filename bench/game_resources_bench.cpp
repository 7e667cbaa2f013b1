// Collectibles of the camp level in motion: 300 at once (landing jumps, transfer jumps with their
// tumble, flights to a walking player), each sent off again as soon as it lands or arrives, so
// every frame carries 300 motions; and a spawn plus return through the pool. Both report the heap
// allocations they make (none once warm).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceUIManager.h"
#include "support/AllocationCounter.h"

using namespace engine;
using game::Collectible;
using game::ResourceType;
using game::ResourceUIManager;

namespace {

// Keeps `count` collectibles moving: a third jump and spin, a third jump with a tumble, a third
// fly to the player; each motion's end starts the same motion on a fresh spawn.
class Traffic {
 public:
  explicit Traffic(int count) {
    _player = &GameObject::Find("Player")->transform();
    for (int i = 0; i < count; ++i) Launch(i);
  }
  /// The player walks a circle, so flights chase a moving target.
  void WalkPlayer(float t) { _player->SetPosition(Vector3(6 * std::cos(t), 0, 6 * std::sin(t))); }

 private:
  static Vector3 Around(int i, float radius) {
    const float a = static_cast<float>(i) * 0.37f;
    return Vector3(radius * std::cos(a), 0, radius * std::sin(a));
  }
  void Launch(int i) {
    const ResourceType kind = i % 3 == 0 ? ResourceType::Wood : (i % 3 == 1 ? ResourceType::BlueBerry : ResourceType::StarFruit);
    Collectible* c = ResourceUIManager::SpawnCollectibleAt(Around(i, 12), kind);
    if (!c) return;
    switch (i % 3) {
      case 0:
        c->JumpAndRotate(Around(i + 7, 10), [this, c, i] {
          c->Release();
          Launch(i);
        });
        break;
      case 1:
        c->JumpAt(Around(i + 11, 8), [this, c, i] {
          c->Release();
          Launch(i);
        });
        break;
      default:
        c->FollowTarget(*_player, [this, i] { Launch(i); });
    }
  }
  Transform* _player = nullptr;
};

void LoadCamp() {
  Runtime::BeginRun();
  SceneManager::LoadSceneNow("scenes/camp");
  Runtime::Step();
}

void BM_CollectiblesInMotion(benchmark::State& state) {
  AssetDatabase::LoadProjectSettings();
  LoadCamp();
  {
    Traffic traffic(static_cast<int>(state.range(0)));
    for (int i = 0; i < 600; ++i) {  // warm: every motion has ended and restarted many times
      traffic.WalkPlayer(static_cast<float>(i) / 60);
      Runtime::Step();
    }
    const long long before = camp::heap::Allocations();
    long long frames = 0;
    for (auto _ : state) {
      traffic.WalkPlayer(static_cast<float>(600 + frames) / 60);
      Runtime::Step();
      ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_CollectiblesInMotion)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndReturn(benchmark::State& state) {
  AssetDatabase::LoadProjectSettings();
  LoadCamp();
  {
    ResourceUIManager::SpawnCollectibleAt(Vector3(0), ResourceType::Wood)->Release();  // the pool's first instance
    const long long before = camp::heap::Allocations();
    long long pairs = 0;
    for (auto _ : state) {
      Collectible* c = ResourceUIManager::SpawnCollectibleAt(Vector3(1, 0, 1), ResourceType::Wood);
      benchmark::DoNotOptimize(c);
      c->Release();
      ++pairs;
    }
    state.counters["allocs/pair"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(pairs);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_SpawnAndReturn);

}  // namespace

BENCHMARK_MAIN();

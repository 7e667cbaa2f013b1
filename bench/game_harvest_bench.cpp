// Harvesting in the camp level: the player's harvest search among 3,000 source colliders, a
// storage of 200 items taking one more in (with the grid's re-layout), and whole warm frames
// while the player chops Tree1 with its wood flying in, and while the coin storage is filled and
// emptied into the player and the player throws goods out. The frame benchmarks report the heap
// allocations they make.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/packages/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/ChildLayout.h"
#include "engine/ui/GridLayout3D.h"
#include "game/persistence/GameData.h"
#include "game/player/PlayerController.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourceProvider.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/ResourceUIManager.h"
#include "support/AllocationCounter.h"

using namespace engine;
using game::Collectible;
using game::ResourceType;

namespace {

void LoadCamp() {
  AssetDatabase::LoadProjectSettings();
  Runtime::BeginRun();
  SceneManager::LoadSceneNow("scenes/camp");
  Runtime::Step();
}

game::PlayerController& Player() { return *GameObject::Find("Player")->GetComponent<game::PlayerController>(); }
game::ResourceStorage& CoinStorage() { return *GameObject::Find("CoinStorage")->GetComponent<game::ResourceStorage>(); }

// 3,000 sources on the harvest layer spread evenly over the 60 × 60 level (one per 1.1 × 1.1
// cell); the player stands among them, so its search radius (3) holds about two dozen.
void BM_HarvestSearch(benchmark::State& state) {
  LoadCamp();
  {
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
      GameObject* go = GameObject::Create("Source" + std::to_string(i));
      go->layer = game::ResourceProvider::kHarvestLayer;
      go->transform().SetPosition({-30 + 60.0f * static_cast<float>(i % side) / side, 0, -30 + 60.0f * static_cast<float>(i / side) / side});
      go->AddComponent<BoxCollider>()->SetSize({0.5f, 2, 0.5f});
      go->AddComponent<game::ResourceProvider>();
    }
    Runtime::Step();
    game::PlayerController& player = Player();
    player.transform().SetPosition({0.3f, 0, 0.2f});
    Runtime::Step();
    for (auto _ : state) player.Update();  // inputs, turn, animation, then the search and its look-at
  }
  Runtime::EndRun();
}
BENCHMARK(BM_HarvestSearch)->Arg(3000);

// A storage holding 200 to 300 items takes one more in: its list and record, the item under the
// grid, and the grid's re-layout of every item.
void BM_StorageTakesOneMoreIn(benchmark::State& state) {
  LoadCamp();
  {
    game::ResourceStorage& storage = CoinStorage();
    storage.maxCapacity = 1000;
    GameObject::Find("Grid")->GetComponent<GridLayout3D>()->SetLayers(0);  // a pile without a height limit
    game::GameData data;
    data.ResourceStorageData.push_back({storage.myStorageData.fileName, 200});
    int changes = 0;
    storage.LoadData(data);
    ChildLayout::CheckAll();
    for (auto _ : state) {
      if (++changes % 100 == 0) {
        state.PauseTiming();
        storage.LoadData(data);  // back to 200
        ChildLayout::CheckAll();
        state.ResumeTiming();
      }
      Collectible* coin = game::ResourceUIManager::SpawnCollectibleAt({6, 0, -3}, ResourceType::Coin);
      storage.GetResource(*coin, {6, 0, -3});
      ChildLayout::CheckAll();
    }
  }
  Runtime::EndRun();
}
BENCHMARK(BM_StorageTakesOneMoreIn)->Unit(benchmark::kMicrosecond);

// Whole frames with the player standing by Tree1: strokes, drops hopping and flying in, batches
// with their popups, the tree used up and growing back.
void BM_HarvestingFrames(benchmark::State& state) {
  LoadCamp();
  {
    Player().transform().SetPosition({-3, 0, 4});
    for (int i = 0; i < 60 * 20; ++i) Runtime::Step();  // warm: several regrowths
    const long long before = camp::heap::Allocations();
    long long frames = 0;
    for (auto _ : state) {
      Runtime::Step();
      ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_HarvestingFrames)->Unit(benchmark::kMicrosecond);

// Whole frames with the player standing in a storage: an item paid in and one handed out each
// frame (flying to the player and into the collector's batch), and a unit of wood thrown from the
// player to a counter spot. Arg 0: a storage of blueberries; arg 1: the coin storage, whose coins
// also go into the wallet (which stores its balance at every coin).
void BM_UnloadingFrames(benchmark::State& state) {
  LoadCamp();
  {
    game::ResourceStorage& storage = CoinStorage();
    const ResourceType kind = state.range(0) == 1 ? ResourceType::Coin : ResourceType::BlueBerry;
    storage.storageResourceType = kind;
    game::PlayerController& player = Player();
    game::ResourceCollector& collector = *player.GetComponent<game::ResourceCollector>();
    game::ResourceUIManager& ledger = *GameObject::Find("ResourceUIManager")->GetComponent<game::ResourceUIManager>();
    ledger.ResourceChange(ResourceType::Wood, 1000000);
    player.transform().SetPosition(storage.transform().position());
    auto frame = [&] {
      if (storage.IsEnoughSpaceAvailable(1))
        storage.GetResource(*game::ResourceUIManager::SpawnCollectibleAt({6, 0, -2}, kind), {6, 0, -2});
      collector.GiveResource(ResourceType::Wood, {3, 0, -6});
      Runtime::Step();
    };
    for (int i = 0; i < 60 * 10; ++i) frame();  // warm
    const long long before = camp::heap::Allocations();
    long long frames = 0;
    for (auto _ : state) {
      frame();
      ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_UnloadingFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The camp level with its pay points, lab and helpers at work: 20 unlockables waiting (the
// level's five and fifteen copies), the three potion stations brewing a long queue one potion a
// second into their storages, and the three helpers harvesting the trees and bushes of
// ResourceArea1 into theirs, while the player stands in all five storages and takes what they
// receive. Measures whole warm frames with their heap allocations.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/persistence/GameData.h"
#include "game/resources/AiHelper.h"
#include "game/resources/PotionTrigger.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/Unlockable.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {

constexpr int kUnlockables = 20;
const char* const kStations[] = {"BlueStation", "RedStation", "PurpleStation"};
const char* const kStorages[] = {"Lab/BluePotionStorage", "Lab/RedPotionStorage", "Lab/PurplePotionStorage",
                                 "Helpers/WoodStorage", "Helpers/DurianStorage"};
const Vector3 kPlayerSpot(20, 0, 10);

GameObject& Level(const std::string& path) { return GameObject::Find("Level1")->transform().Find(path)->gameObject(); }

int Delivered() {
  int stored = 0;
  for (const char* path : kStorages) stored += Level(path).GetComponent<game::ResourceStorage>()->myStorageData.qty;
  return stored;
}

void LoadLab() {
  AssetDatabase::LoadProjectSettings();
  Runtime::BeginRun();
  SceneManager::LoadSceneNow("scenes/camp");
  Runtime::Step();
  Level("Lab").SetActive(true);
  Level("Helpers").SetActive(true);
  GameObject& original = Level("Unlockables/Unlock2");
  const int present = Level("Unlockables").transform().childCount();
  for (int i = present; i < kUnlockables; ++i) {
    GameObject* copy = Instantiate(original, &Level("Unlockables").transform());
    copy->transform().SetPosition({-25.0f + 3.0f * static_cast<float>(i), 0, 26});
    copy->GetComponent<game::Unlockable>()->_UnlockRequirement.FileName = "Copy" + std::to_string(i);
  }
  game::GameData queued;
  for (const char* name : kStations) queued.PortionCockingData.push_back({name, 1000000});
  for (const char* name : kStations) {
    auto* station = Level(std::string("Lab/") + name).GetComponent<game::PotionTrigger>();
    station->beakerFillTime = 1;
    station->LoadData(queued);
  }
  // The storages stand together under the player, who takes every item they receive.
  GameObject::Find("Player")->transform().SetPosition(kPlayerSpot);
  for (const char* path : kStorages) Level(path).transform().SetPosition(kPlayerSpot);
  Runtime::Step();
}

void BM_LabFullLevel(benchmark::State& state) {
  LoadLab();
  {
    for (int i = 0; i < 60 * 60; ++i) Runtime::Step();  // warm: pools, tweens and crowd at their working sizes
    const int deliveredBefore = Delivered();
    const long long before = camp::bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
      Runtime::Step();
      ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(camp::bench::Allocations() - before) / static_cast<double>(frames);
    state.counters["stored/min"] = static_cast<double>(Delivered() - deliveredBefore) * 3600.0 / static_cast<double>(frames);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_LabFullLevel)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

// The camp level with its pay points, lab and helpers at work: 20 unlockables waiting (the
// level's five and fifteen copies), the three potion stations brewing a long queue one potion a
// second into their storages, and the three helpers harvesting the trees and bushes of
// ResourceArea1 into theirs. Measures whole warm frames with their heap allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kUnlockables = 20;
const char* const kStations[] = {"BlueStation", "RedStation", "PurpleStation"};
const char* const kStorages[] = {"Lab/BluePotionStorage", "Lab/RedPotionStorage", "Lab/PurplePotionStorage",
                                 "Helpers/WoodStorage", "Helpers/DurianStorage"};

GameObject& Level(const std::string& path) { return GameObject::Find("Level1")->transform().Find(path)->gameObject(); }

game::ResourceStorage* gStorages[5];

// Items in the storages now.
long long Delivered() {
  long long total = 0;
  for (game::ResourceStorage* storage : gStorages) total += storage->StoredCount();
  return total;
}

// `parts`: 1 the lab at work, 2 the helpers at work (3 both); the pay points always wait.
void LoadLab(int parts) {
  AssetDatabase::LoadProjectSettings();
  Runtime::BeginRun();
  SceneManager::LoadSceneNow("scenes/camp");
  Runtime::Step();
  Level("Lab").SetActive((parts & 1) != 0);
  Level("Helpers").SetActive((parts & 2) != 0);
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
  for (int i = 0; i < 5; ++i) gStorages[i] = Level(kStorages[i]).GetComponent<game::ResourceStorage>();
  Runtime::Step();
}

// Every two seconds one storage (in turn) gives its items back to their pools, so producers
// keep finding room and the pools stay at their working size (the player's collection, measured
// by the harvest benchmark, stays out of this one).
void Frame(long long frame) {
  static const game::GameData kEmpty;
  if (frame % 120 == 0) gStorages[(frame / 120) % 5]->LoadData(kEmpty);
  Runtime::Step();
}

void BM_LabFullLevel(benchmark::State& state) {
  LoadLab(static_cast<int>(state.range(0)));
  {
    long long frame = 0;
    for (; frame < 60 * 60; ++frame) Frame(frame);  // warm: pools, tweens and crowd at their working sizes
    long long delivered = 0;
    const long long before = camp::heap::Allocations();
    long long frames = 0;
    for (auto _ : state) {
      const long long stored = Delivered();
      Frame(frame++);
      delivered += std::max(0LL, Delivered() - stored);
      ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
    state.counters["stored/min"] = static_cast<double>(delivered) * 3600.0 / static_cast<double>(frames);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_LabFullLevel)->Arg(3)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

// The frame budget of the camp at its busiest: the shipped camp level with every zone open (the
// second resource area, both later customer areas, the lab, the helpers), customer areas copied
// until 12 customers walk between their houses and the counter, the 3 helpers at work, 300
// collectibles lying about and about 3,000 tweens in flight (each collectible bobs, turns and
// pulses, and seven value tweens per collectible stand for the counters and fills of the UI).
// Whole engine frames: p50/p99, the share of each frame step, heap allocations per warm frame
// and peak memory.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "game/resources/AiHelper.h"
#include "game/shop/Customer.h"
#include "game/shop/SellArea.h"

using namespace engine;

namespace {

constexpr int kCustomers = 12;
constexpr int kCollectibles = 300;
constexpr int kValueTweensPer = 7;

std::array<float, kCollectibles * kValueTweensPer> gValues{};

struct CampAtPeak {
  int customers = 0, helpers = 0, tweens = 0;

  CampAtPeak() {
    AssetDatabase::LoadProjectSettings();
    Runtime::BeginRun();
    SceneManager::LoadSceneNow("scenes/camp");
    Runtime::Step();
    for (const char* zone : {"Level1/ResourceArea2", "Level1/CustomerArea2", "Level1/CustomerArea3", "Level1/Lab", "Level1/Helpers"})
      if (GameObject* go = Find(zone)) go->SetActive(true);
    if (GameObject* sell = Find("Level1/SellArea"))
      if (auto* area = sell->GetComponent<game::SellArea>()) {
        area->UnlockResource(1);
        area->UnlockResource(2);
      }
    // Copies of the later customer areas (a house with its two customers each), spread over the
    // free west half of the ground.
    const Vector3 offsets[] = {{-40, 0, 0}, {-46, 0, 30}, {-30, 0, 26}};
    GameObject* source = Find("Level1/CustomerArea2");
    for (int i = 0; source && Count<game::Customer>() < kCustomers && i < 3; ++i) {
      GameObject* copy = Instantiate(*source, source->transform().parent());
      copy->transform().SetPosition(offsets[i]);
    }
    Runtime::Step();
    const GameObject* prefab = AssetDatabase::LoadPrefab("prefabs/WoodCollectible");
    for (int i = 0; prefab && i < kCollectibles; ++i) {
      const float x = -26.0f + 52.0f * static_cast<float>(i % 20) / 20, z = -26.0f + 52.0f * static_cast<float>(i / 20) / 15;
      GameObject* item = Instantiate(*prefab, Vector3(x, 0.3f, z), Quaternion(1, 0, 0, 0));
      Transform* t = &item->transform();
      const float phase = 0.8f + 0.01f * static_cast<float>(i % 37);
      Tweens::LocalMoveAxis(t, 1, 0.8f, phase).SetLoops(-1, LoopType::Yoyo);
      Tweens::Rotate(t, Vector3(0, 180, 0), 2 * phase).SetLoops(-1, LoopType::Incremental);
      Tweens::Scale(t, 1.2f, phase / 2).SetLoops(-1, LoopType::Yoyo);
      for (int k = 0; k < kValueTweensPer; ++k) {
        float* value = &gValues[static_cast<std::size_t>(i * kValueTweensPer + k)];
        Tweens::To(item, [value] { return *value; }, [value](float v) { *value = v; }, 1, phase + 0.1f * static_cast<float>(k))
            .SetLoops(-1, LoopType::Yoyo);
      }
    }
    customers = Count<game::Customer>();
    helpers = Count<game::AiHelper>();
  }
  ~CampAtPeak() { Runtime::EndRun(); }

  static GameObject* Find(const std::string& path) {
    const std::size_t slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  template <class T>
  static int Count() {
    return static_cast<int>(World::FindObjectsOfType<T>().size());
  }
};

void BM_CampFrameAtPeak(benchmark::State& state) {
  CampAtPeak camp;
  for (int i = 0; i < 600; ++i) Runtime::Step();  // warm: customers queue and buy, helpers carry
  const int tweens = Tweens::ActiveCount();
  camp::bench::TimeFrames(state, [] {
    const camp::bench::Clock::time_point start = camp::bench::Clock::now();
    Runtime::Step();
    return std::chrono::duration<double>(camp::bench::Clock::now() - start).count();
  });
  state.counters["customers"] = camp.customers;
  state.counters["helpers"] = camp.helpers;
  state.counters["tweens"] = tweens;
  state.counters["objects"] = static_cast<double>(World::Objects().size());
}
BENCHMARK(BM_CampFrameAtPeak)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// The camp at its busiest, shared by the frame benchmark and the warm-frame allocation test: the
// shipped camp level with every zone open (the second resource area, both later customer areas,
// the lab, the helpers), customer areas copied until 12 customers walk between their houses and
// the counter, the 3 helpers at work, 300 collectibles lying about and about 3,000 tweens in
// flight (each collectible bobs, turns and pulses, and seven value tweens per collectible stand
// for the counters and fills of the UI). The player, rich in every good, goes back and forth
// between the counter (which it restocks) and the coin storage (which hands it the customers'
// payments), so the shop sells all along. The caller sets the asset root and ends the run.
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/resources/AiHelper.h"
#include "game/resources/ResourceUIManager.h"
#include "game/shop/Customer.h"
#include "game/shop/SellArea.h"

namespace camp::bench {

struct CampAtPeak {
  static constexpr int kCustomers = 12;
  static constexpr int kCollectibles = 300;
  static constexpr int kValueTweensPer = 7;

  /// Frames the player stays at the counter, then at the coin storage.
  static constexpr int kStayFrames = 180;
  static constexpr int kHoldings = 1000000;

  int customers = 0, helpers = 0;
  std::array<float, kCollectibles * kValueTweensPer> values{};  // what the value tweens drive

  /// Loads the camp (the run must have begun) and opens everything; no frame is warm yet.
  CampAtPeak() {
    using namespace engine;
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
        float* value = &values[static_cast<std::size_t>(i * kValueTweensPer + k)];
        Tweens::To(item, [value] { return *value; }, [value](float v) { *value = v; }, 1, phase + 0.1f * static_cast<float>(k))
            .SetLoops(-1, LoopType::Yoyo);
      }
    }
    customers = Count<game::Customer>();
    helpers = Count<game::AiHelper>();
    if (game::ResourceUIManager* ledger = game::Manager::ResourceUIManager())
      for (game::ResourceType kind : {game::ResourceType::Wood, game::ResourceType::DurianFruit, game::ResourceType::BlueBerry})
        ledger->ResourceChangeToThis(kind, kHoldings);
  }

  /// Before frame `frame` (counted from the end of the set-up): the player's round, the counter
  /// for kStayFrames, then the coin storage as long.
  void Round(long long frame) const {
    if (frame % kStayFrames != 0) return;
    engine::GameObject* player = engine::GameObject::Find("Player");
    if (!player) return;
    const bool toCounter = (frame / kStayFrames) % 2 == 0;
    player->transform().SetPosition(toCounter ? engine::Vector3(12, 0, -4.5f) : engine::Vector3(6, 0, -6));
  }
  CampAtPeak(const CampAtPeak&) = delete;
  CampAtPeak& operator=(const CampAtPeak&) = delete;

  /// "Level1/Helpers" and the like: a root object, then a path below it.
  static engine::GameObject* Find(const std::string& path) {
    const std::size_t slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  template <class T>
  static int Count() {
    return static_cast<int>(engine::World::FindObjectsOfType<T>().size());
  }
};

}  // namespace camp::bench

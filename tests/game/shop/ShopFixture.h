/*
 * The camp's scene and a block of JSON text are joined into one scene, which a suite may edit
 * before it is loaded; tests then reach the running objects by name. SetUp fixes the order: build,
 * Customize, load, one frame. Customize therefore works on JSON, while the accessors need the
 * loaded scene. Objects refer to each other by name paths such as Counter/W0, so renaming one
 * means changing its references too.
 */
#pragma once
// A small shop on the resources test camp: a walkable floor with its navigation surface, the
// player (with collector and controller), a counter with two goods (Wood unlocked at start,
// BlueBerry locked; three props each), a coin storage, two shop queues in front of the counter,
// the queue manager and a house with four customers.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/ResourcesFixture.h"
#include "game/shop/Customer.h"
#include "game/shop/CustomerHouse.h"
#include "game/shop/SellArea.h"
#include "game/shop/SellQueueManager.h"
#include "game/shop/ShopQueue.h"
#include "support/Numbered.h"

namespace camp::test {

class ShopTest : public ResourcesTest {
 protected:
  // EngineTest's SetUp is named outright, which passes over a SetUp that ResourcesTest, the direct
  // base, may have; assets and scene are therefore put in place here.
  void SetUp() override {
    EngineTest::SetUp();
    AddAssets();
    engine::Json scene = CampScene(false);
    for (auto& object : engine::ParseJson(ShopObjects(), "shop.scene.json")) scene["objects"].push_back(object);
    // Has to come before the load: a later edit to the JSON would not reach the objects already
    // made from it.
    Customize(scene);
    engine::AssetDatabase::AddInline("scenes/shop", scene, "shop.scene.json");
    engine::SceneManager::LoadSceneNow("scenes/shop");
    // The counter unlocks its first good on starting, and tests read that without stepping a frame
    // of their own.
    Frames(1);
  }

  /// Lets a suite change the scene before it loads.
  virtual void Customize(engine::Json& /*scene*/) {}
  /// Takes a root object out of the scene before it loads.
  static void Remove(engine::Json& scene, const std::string& name) {
    auto& objects = scene["objects"];
    // Only the first match goes, and a name that is not there changes nothing. The return after
    // erase matters, as erase invalidates the iterator the loop would advance.
    for (auto it = objects.begin(); it != objects.end(); ++it)
      if ((*it)["name"] == name) {
        objects.erase(it);
        return;
      }
  }

  // The places fit together. The floor box is 1 high with its centre at y = -0.5, so its top lies
  // at y = 0; it is 40 wide, so it ends at x = 20. Its layer 12 is the one the surface takes as
  // walkable. The counter's trigger covers z from 4 to 8, which leaves the first queue point at z
  // = 3 and the player's start at z = -15 outside.
  static std::string ShopObjects() {
    // Queue2 is given no panel, count, icon or ring, so its requests run with those references
    // unset. The text before Customers() ends in a comma, so at least one customer must follow for
    // the array to stay valid JSON.
    return R"([
      {"name": "Floor", "layer": 12, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Nav", "components": [{"type": "NavMeshSurface", "walkableLayers": [12]}]},
      {"name": "ShopPlayer", "layer": 8, "position": [0, 0, -15],
       "components": [{"type": "CharacterController", "center": [0, 1, 0], "radius": 0.5, "height": 2}, {"type": "Animator", "controller": "anim/Player"},
                      {"type": "ResourceCollector"}, {"type": "PlayerController"}]},
      {"name": "Counter", "position": [0, 0, 6],
       "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [4, 2, 4]},
                      {"type": "SellArea", "fillImage": {"ref": "Counter/Timer"},
                       "sellableResources": {"fileName": "shop1", "shopResources": [
                         {"resourceType": "Wood", "uiText": {"ref": "Counter/WoodLabel"}, "uiParent": {"ref": "Counter/WoodLabel"},
                          "coinValue": 5, "maxCapacity": 10,
                          "displayProps": [{"ref": "Counter/W0"}, {"ref": "Counter/W1"}, {"ref": "Counter/W2"}]},
                         {"resourceType": "BlueBerry", "uiText": {"ref": "Counter/BerryLabel"}, "uiParent": {"ref": "Counter/BerryLabel"},
                          "coinValue": 3, "maxCapacity": 6,
                          "displayProps": [{"ref": "Counter/B0"}, {"ref": "Counter/B1"}, {"ref": "Counter/B2"}]}]}}],
       "children": [
         {"name": "Timer", "components": [{"type": "Image", "imageType": "Filled"}]},
         {"name": "WoodLabel", "components": [{"type": "Text"}]},
         {"name": "BerryLabel", "active": false, "components": [{"type": "Text"}]},
         {"name": "W0", "active": false, "position": [-1, 1, 0]}, {"name": "W1", "active": false, "position": [0, 1, 0]},
         {"name": "W2", "active": false, "position": [1, 1, 0]},
         {"name": "B0", "active": false, "position": [-1, 1.5, 0]}, {"name": "B1", "active": false, "position": [0, 1.5, 0]},
         {"name": "B2", "active": false, "position": [1, 1.5, 0]}]},
      {"name": "CoinStorage", "position": [8, 0, 6],
       "components": [{"type": "ResourceStorage", "myStorageData": {"fileName": "coins"}, "maxCapacity": 27,
                       "maxAlert": {"ref": "CoinStorage/Full"},
                       "flexGrid": {"ref": "CoinStorage/Grid"}}],
       "children": [{"name": "Full", "active": false},
                    {"name": "Grid", "components": [{"type": "GridLayout3D", "columns": 3, "rows": 3, "spacing": [0.5, 0.2, 0.5]}]}]},
      {"name": "Queue1", "position": [0, 0, 3],
       "components": [{"type": "ShopQueue", "queueMaxCapacity": 3, "queuePoint": {"ref": "Queue1/Point"},
                       "sellArea": {"ref": "Counter"}, "storage": {"ref": "CoinStorage"}, "requestCanvas": {"ref": "Queue1/Panel"},
                       "requestCount": {"ref": "Queue1/Panel/Count"}, "resourceIcon": {"ref": "Queue1/Panel/Icon"},
                       "ring": {"ref": "Queue1/Panel/Ring"}}],
       "children": [{"name": "Point"},
                    {"name": "Panel", "position": [0, 3, 0], "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
                     "children": [{"name": "Count", "components": [{"type": "Text"}]}, {"name": "Icon", "components": [{"type": "Image"}]},
                                  {"name": "Ring", "components": [{"type": "Image", "imageType": "Filled"}]}]}]},
      {"name": "Queue2", "position": [6, 0, 3],
       "components": [{"type": "ShopQueue", "queueMaxCapacity": 3, "queuePoint": {"ref": "Queue2/Point"},
                       "sellArea": {"ref": "Counter"}, "storage": {"ref": "CoinStorage"}}],
       "children": [{"name": "Point"}]},
      {"name": "Shop", "components": [{"type": "SellQueueManager", "shopQueues": [{"ref": "Queue1"}, {"ref": "Queue2"}]}]},
      {"name": "House", "position": [-12, 0, -12], "components": [{"type": "CustomerHouse", "sellQueueManager": {"ref": "Shop"},
        "myCustomers": [{"ref": "C1"}, {"ref": "C2"}, {"ref": "C3"}, {"ref": "C4"}]}]},
      )" + Customers() + R"(
    ])";
  }

  // Customer i stands at x = -14 + 2i: C1 at -12, right at the house, up to C4 at -6. They start
  // turned to 180 degrees, so finding them at 0 in the line proves that they turned.
  static std::string Customers() {
    std::string out;
    for (int i = 1; i <= 4; ++i) {
      out += R"({"name": "C)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-14 + 2 * i) +
             R"(, 0, -12], "rotation": [0, 180, 0], "components": [{"type": "Animator", "controller": "anim/Test"},
               {"type": "NavMeshAgent", "speed": 6, "acceleration": 40, "angularSpeed": 720},
               {"type": "Customer", "agent": {"ref": "C)" + std::to_string(i) + R"("}}]})";
      if (i < 4) out += ",";
    }
    return out;
  }

  template <class T>
  static T& Get(const char* object) {
    // Looked up anew at each call, so no pointer is kept from an earlier scene. The object must
    // exist and carry a T.
    engine::GameObject* go = engine::GameObject::Find(object);
    EXPECT_NE(go, nullptr) << object;
    return *go->GetComponent<T>();
  }
  static game::SellArea& Counter() { return Get<game::SellArea>("Counter"); }
  static game::ResourceStorage& Coins() { return Get<game::ResourceStorage>("CoinStorage"); }
  static game::ShopQueue& Queue(int n) { return Get<game::ShopQueue>(n == 1 ? "Queue1" : "Queue2"); }
  static game::SellQueueManager& Shop() { return Get<game::SellQueueManager>("Shop"); }
  // Takes 1 to 4. The type needs its game:: prefix, as plain Customer names this function inside
  // the class.
  static game::Customer& Customer(int n) { return Get<game::Customer>(camp::test::Numbered("C", n).c_str()); }
  // Counts from 0 in scene order: 0 is Wood, 1 is BlueBerry. The reference is to the counter's own
  // entry, so tests set stock through it.
  static game::ShopResource& Good(int index) { return Counter().sellableResources.shopResources[static_cast<std::size_t>(index)]; }
  static std::string Label(const char* name) {
    return engine::GameObject::Find("Counter")->transform().Find(name)->gameObject().GetComponent<engine::Text>()->text;
  }
  static engine::Transform& ShopPlayer() { return engine::GameObject::Find("ShopPlayer")->transform(); }
  /// The player walks into the counter's zone, or far away from it.
  static void PlayerAtCounter(bool inside) { ShopPlayer().SetPosition(inside ? engine::Vector3(0, 0, 6) : engine::Vector3(0, 0, -15)); }
};

}  // namespace camp::test

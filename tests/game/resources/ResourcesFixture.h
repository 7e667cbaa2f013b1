/*
 * Builds prefabs, pooled-object assets and a scene as JSON in memory, then loads them through
 * AssetDatabase and SceneManager so that tests work on live components. The table kKinds ties the
 * parts together: its index is the pool key and its text names the asset, and both AddAssets and
 * CampScene walk it. Assets have to be added before the scene that refers to them is loaded. Both
 * builders are static and can be called again, which a test needs when it starts a new run. The
 * accessors search by name on every call and so follow the scene that is loaded at the time.
 */
#pragma once
// A small camp for the ledger and collectible tests: the Manager root with a pool of every
// collectible kind (by key, as the level lists them) and a popup pool by asset, the ledger with
// its HUD rows, a popup parent and the player.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/core/PoolManager.h"
#include "game/resources/ResourceUIManager.h"
#include "support/EngineFixture.h"
#include "support/Numbered.h"

namespace camp::test {

// The default scene has no persistence manager. A test about saving registers CampScene(true)
// under the same scene name and loads it itself.
class ResourcesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AddAssets();
    engine::AssetDatabase::AddInline("scenes/resources", CampScene(false), "resources.scene.json");
    engine::SceneManager::LoadSceneNow("scenes/resources");
    // One frame passes before the test body, so work that components do in their first frame is
    // already done.
    Frames(1);
  }

  /// The pooled templates and their assets (inline, for this run).
  static void AddAssets() {
    using engine::Json;
    for (int key = 0; key < 10; ++key) {
      const std::string kind = kKinds[key];
      if (kind.empty()) continue;
      Json components = Json::array({{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}}});
      // The component starts disabled, as a pooled item waits to be spawned. Its kind is stored by
      // name, and FireFlies gets a component type of its own.
      Json collectible = {{"type", kind == "FireFlies" ? "FireFlies" : "Collectible"}, {"enabled", false},
                          {"resourceType", kind}, {"ui", {{"asset", "data/TestPopup"}}}};
      Json prefab = {{"name", camp::test::Numbered("Key", key)}};
      // FireFlies refers to two particle systems by child name, so the children are added to the
      // same prefab. The references must be in place before the component is pushed below, because
      // the array keeps a copy.
      if (kind == "FireFlies") {
        collectible["fireflies"] = {{"ref", "Swarm"}};
        collectible["auraParticle"] = {{"ref", "Aura"}};
        prefab["children"] = Json::array(
            {{{"name", "Swarm"}, {"components", Json::array({{{"type", "ParticleSystem"}, {"loop", true}}})}},
             {{"name", "Aura"}, {"components", Json::array({{{"type", "ParticleSystem"}, {"playOnAwake", false}}})}}});
      }
      if (kind == "Coin") components.push_back({{"type", "Coin"}, {"coinValue", 10}});
      components.push_back(collectible);
      prefab["components"] = components;
      // Coin becomes prefabs/TestCoin and data/TestCoin. CampScene builds the same "data/Test"
      // names, so a change to the prefix has to be made in both places.
      const std::string name = "Test" + kind;
      engine::AssetDatabase::AddInline("prefabs/" + name, prefab, name + ".prefab.json");
      engine::AssetDatabase::AddInline("data/" + name, Json{{"type", "PooledObjectSO"}, {"template", {{"prefab", "prefabs/" + name}}}},
                                       name + ".asset.json");
    }
    // Collectibles name this popup in their "ui" field, and the scene pools it by asset, not by
    // key. The names Icon and Qty must match the children, as the component's references are
    // resolved through them.
    engine::AssetDatabase::AddInline("prefabs/TestPopup", engine::ParseJson(R"({
      "name": "Popup",
      "components": [{"type": "CollectibleUI", "image": {"ref": "Icon"}, "qtyText": {"ref": "Qty"}}],
      "children": [{"name": "Icon", "components": [{"type": "Image"}]}, {"name": "Qty", "components": [{"type": "Text"}]}]
    })", "TestPopup.prefab.json"), "TestPopup.prefab.json");
    engine::AssetDatabase::AddInline("data/TestPopup", Json{{"type", "PooledObjectSO"}, {"template", {{"prefab", "prefabs/TestPopup"}}}},
                                     "TestPopup.asset.json");
  }

  /// The kind pooled at each key; key 5 (the popup's unused slot) stays empty.
  static constexpr const char* kKinds[10] = {"Coin", "Wood", "BlueBerry", "DurianFruit", "StarFruit", "", "FireFlies",
                                             "BluePotion", "RedPotion", "PurplePotion"};

  /// The scene; with `persistent` a DataPersistenceManager root keeps "save.json".
  static engine::Json CampScene(bool persistent) {
    using engine::Json;
    Json byKey = Json::array();
    // The empty kind becomes a null entry and is not left out, because the position in this list
    // is the key. Without it FireFlies would move from 6 to 5, and every later kind would shift
    // too.
    for (const char* kind : kKinds)
      byKey.push_back(*kind ? Json{{"asset", std::string("data/Test") + kind}} : Json(nullptr));
    Json rows = Json::array();
    // This order is the order of the ledger's rows and so of the saved slots: Wood is slot 0 and
    // PurplePotion slot 7. Coin is absent because the wallet keeps it. Tests rely on the first and
    // last places.
    const char* rowKinds[] = {"Wood", "DurianFruit", "BlueBerry", "StarFruit", "FireFlies", "BluePotion", "RedPotion", "PurplePotion"};
    Json hud = Json::array();
    for (const char* kind : rowKinds) {
      // The row's text reference and the HUD child made on the next line must use the same name.
      // The child starts as "?", which no count produces, so a counter that was never written
      // stands out.
      rows.push_back({{"resourceType", kind}, {"resourceText", {{"ref", std::string("HUD/") + kind}}}});
      hud.push_back({{"name", kind}, {"components", Json::array({{{"type", "Text"}, {"text", "?"}}})}});
    }
    Json scene = {
        {"name", "resources"},
        {"objects",
         Json::array({
             {{"name", "Manager"},
              {"components", Json::array({{{"type", "Manager"}}})},
              {"children", Json::array({
                  {{"name", "PoolManager"},
                   {"components", Json::array({{{"type", "PoolManager"}, {"scriptablePooledObjects", byKey},
                                                {"scriptablePooledObjectsBySO", Json::array({{{"asset", "data/TestPopup"}}})}}})}},
                  {{"name", "CoinManager"}, {"components", Json::array({{{"type", "CoinManager"}, {"coinsText", {{"ref", "HUD/Coins"}}}}})}},
                  {{"name", "ResourceUIManager"},
                   {"components", Json::array({{{"type", "ResourceUIManager"}, {"collectibleUiParent", {{"ref", "HUD/Popups"}}},
                                                {"allResources", rows}}})}},
              })}},
             {{"name", "HUD"}, {"children", hud}},
             {{"name", "Player"}, {"position", {4, 0, 0}}},
         })}};
    // Index 1 is the HUD, so a new root object has to go after it in the list above. Popups and
    // Coins are added here because they are no counters of ledger rows, although components above
    // already refer to them by path.
    scene["objects"][1]["children"].push_back({{"name", "Popups"}, {"position", {0, 100, 0}}});
    scene["objects"][1]["children"].push_back({{"name", "Coins"}, {"components", Json::array({{{"type", "Text"}}})}});
    // The manager is added as a root of its own, beside the Manager tree.
    if (persistent)
      scene["objects"].push_back({{"name", "DataPersistenceManager"},
                                  {"components", Json::array({{{"type", "DataPersistenceManager"}, {"fileName", "save.json"},
                                                               {"useEncryption", false}}})}});
    return scene;
  }

  // Needs a loaded scene with an active object of this name, since the result of Find is used
  // without a check. The same holds for the accessors below.
  static game::ResourceUIManager& Ledger() {
    return *engine::GameObject::Find("ResourceUIManager")->GetComponent<game::ResourceUIManager>();
  }
  static game::PoolManager& Pool() { return *engine::GameObject::Find("PoolManager")->GetComponent<game::PoolManager>(); }
  static engine::Transform& Player() { return engine::GameObject::Find("Player")->transform(); }
  // Goes through the HUD because the names are looked up among its children. Besides the row
  // kinds, "Coins" works too, as that child also has a Text.
  static std::string Counter(const char* kind) {
    return engine::GameObject::Find("HUD")->transform().Find(kind)->gameObject().GetComponent<engine::Text>()->text;
  }
  /// Runs frames for `seconds` of game time.
  static void Seconds(double seconds) { engine::Runtime::StepSeconds(seconds); }
};

}  // namespace camp::test

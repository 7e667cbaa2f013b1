/*
 * Writes a whole scene as JSON, registers it as an inline asset and loads it, so that tests work
 * on real components found by their paths. Load asks Scene for the content, which starts from the
 * base camp, swaps in a fuller player and appends the sources, the storage and whatever is in
 * `extra`. SetUp has already loaded once before a test body runs, so objects a test puts in
 * `extra` appear only after it calls Load again. The accessors look their object up at each call
 * and therefore work on the scene as it is at that moment.
 */
#pragma once
// The small camp of the ledger tests grown for harvesting: a floor, a joystick, a player with its
// collector volume, tools and animator, a tree (Wood) and a bush (DurianFruit) with three cut
// levels and a spawn area each, and a coin storage with a 3 × 3 grid. Tests move or switch off
// what they do not need, or add objects to the scene before it loads (Extra).
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/packages/Joystick.h"
#include "engine/core/Json.h"
#include "game/player/PlayerController.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourceProvider.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/ResourcesFixture.h"
#include "game/rewards/CoinManager.h"

namespace camp::test {

class HarvestTest : public ResourcesTest {
 protected:
  // Calls EngineTest's SetUp directly and does the rest here. The assets come before Load because
  // the scene names some of them, such as the player's animator controller.
  void SetUp() override {
    EngineTest::SetUp();
    AddAssets();
    Load(false);
  }

  /// (Re)loads the scene now; with `persistent` it keeps "save.json" through a persistence manager.
  void Load(bool persistent) {
    engine::AssetDatabase::AddInline("scenes/harvest", Scene(persistent), "harvest.scene.json");
    engine::SceneManager::LoadSceneNow("scenes/harvest");
    Frames(1);
  }

  /// One source: a box on the harvest layer, pieces L0..L2 under Gfx, a 2 × 2 spawn area at y 0.
  static engine::Json Source(const std::string& name, const char* kind, bool ground, const engine::Vector3& at) {
    // References are written as full paths from the scene root, such as "Tree/Gfx/L0", so each
    // source needs a name of its own. The spawn area lies in front of the box: for a source at z
    // 30 its outline spans z 27.5 to 29.5 and ends where the box begins.
    const std::string p = name + "/";
    return engine::ParseJson(R"({
      "name": ")" + name + R"(", "layer": 9, "position": [)" + Vec(at) + R"(],
      "components": [
        {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]},
        {"type": "ResourceProvider", "myResourceType": ")" + kind + R"(", "isGroundResource": )" +
                                 (ground ? "true" : "false") + R"(,
         "spawnArea": {"ref": ")" + p + R"(Area"}, "gfx": {"ref": ")" + p + R"(Gfx"},
         "cutLevels": [{"level": [{"ref": ")" + p + R"(Gfx/L0"}]}, {"level": [{"ref": ")" + p +
                                 R"(Gfx/L1"}]}, {"level": [{"ref": ")" + p + R"(Gfx/L2"}]}]}
      ],
      "children": [
        {"name": "Gfx", "children": [{"name": "L0"}, {"name": "L1"}, {"name": "L2"}]},
        {"name": "Area", "position": [0, 0, -1.5], "children": [
          {"name": "Outline", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 0.1, 2]}]}]}
      ]
    })", name + ".json");
  }

  engine::Json Scene(bool persistent) const {
    using engine::Json;
    Json scene = CampScene(persistent);
    Json& objects = scene["objects"];
    // Replaces the base camp's player in place, under the same name, so that the scene does not
    // end up with two.
    for (Json& o : objects)
      if (o["name"] == "Player") o = PlayerObject();
    objects.push_back(engine::ParseJson(R"({"name": "Joystick", "components": [{"type": "Joystick"}]})", "j.json"));
    // The box is 1 thick and centred at y -0.5, which puts its top at y 0, where the player's feet
    // are.
    objects.push_back(engine::ParseJson(
        R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]})", "f.json"));
    // Both sources and the storage stand 30 units from the player, well outside its radius of 5,
    // so nothing is harvested or stored until a test brings them together.
    objects.push_back(Source("Tree", "Wood", false, {0, 0, 30}));
    objects.push_back(Source("Bush", "DurianFruit", true, {0, 0, -30}));
    // Nine cells in the grid and a capacity of 27 make three full layers.
    objects.push_back(engine::ParseJson(R"({
      "name": "Storage", "position": [30, 0, 0],
      "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
        {"type": "ResourceStorage", "myStorageData": {"fileName": "CoinStorage", "qty": 0}, "storageResourceType": "Coin",
         "maxAlert": {"ref": "Storage/Full"}, "maxCapacity": 27, "flexGrid": {"ref": "Storage/Grid"}}
      ],
      "children": [
        {"name": "Full", "active": false},
        {"name": "Grid", "components": [{"type": "GridLayout3D", "columns": 3, "rows": 3, "spacing": [0.5, 0.2, 0.5]}]}
      ]
    })", "storage.json"));
    // Appended, not merged: an object named like one above is added beside it and does not replace
    // it.
    for (const Json& o : extra) objects.push_back(o);
    return scene;
  }

  // The source layer 9 has to match the "layer" that Source writes, or the player would not find
  // the tree and the bush. The controller is 2 high with its centre at 1, so its feet are at the
  // object's own position, and the water level of -10 is far below the floor.
  static engine::Json PlayerObject() {
    return engine::ParseJson(R"({
      "name": "Player", "tag": "Player", "layer": 8, "position": [0, 0, 0],
      "components": [
        {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.5, "height": 2},
        {"type": "SphereCollider", "isTrigger": true, "radius": 2.5},
        {"type": "Animator", "controller": "anim/Player"},
        {"type": "ResourceCollector"},
        {"type": "PlayerController", "moveSpeed": 5, "waterLevel": -10, "radius": 5,
         "collectibleSourceLayer": [9], "axe": {"ref": "Player/Axe"}, "scissor": {"ref": "Player/Scissor"}}
      ],
      "children": [
        {"name": "Axe", "active": false},
        {"name": "Scissor", "active": false, "components": [
          {"type": "Animation", "clip": "ScissorAnim", "playAutomatically": false,
           "clips": [{"name": "ScissorAnim", "length": 0.5, "loop": true}]}]}
      ]
    })", "player.json");
  }

  // to_string writes six decimals, so 30 becomes "30.000000", a valid JSON number; anything finer
  // than that is lost.
  static std::string Vec(const engine::Vector3& v) {
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
  }

  static engine::GameObject& Object(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    // Throws, so a wrong path ends the test with the path in the message instead of a null
    // dereference.
    if (!go) throw std::runtime_error(std::string("no object ") + path);
    return *go;
  }
  static game::PlayerController& ThePlayer() { return *Object("Player").GetComponent<game::PlayerController>(); }
  static game::ResourceCollector& Collector() { return *Object("Player").GetComponent<game::ResourceCollector>(); }
  static game::ResourceProvider& Provider(const char* name) { return *Object(name).GetComponent<game::ResourceProvider>(); }
  static game::ResourceStorage& Storage() { return *Object("Storage").GetComponent<game::ResourceStorage>(); }
  static game::CoinManager& Wallet() { return *Object("CoinManager").GetComponent<game::CoinManager>(); }
  // `level` runs from 0 to 2, the pieces that Source creates; the result of Find is used without a
  // check.
  static engine::GameObject& Piece(const char* source, int level) {
    return Object(source).transform().Find("Gfx/L" + std::to_string(level))->gameObject();
  }
  static void Place(const char* name, const engine::Vector3& at) { Object(name).transform().SetPosition(at); }

  /// Objects added to the scene by the next Load.
  std::vector<engine::Json> extra;
};

}  // namespace camp::test

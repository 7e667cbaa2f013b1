#pragma once
// A small battle ground for the soldier and battle suites: the project's layers, the shipped
// soldier prefabs and projectile pools, a registry with a pool manager and a battle controller
// whose channels reach a probe (all-clears counted, deaths recorded), a walkable floor.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/core/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/AllySoldier.h"
#include "game/combat/BattleController.h"
#include "game/combat/Soldier.h"
#include "game/core/Manager.h"
#include "support/EngineFixture.h"

namespace game::test {

/// Counts the all-clears and records the soldiers' deaths it hears through the channels.
class BattleProbe : public engine::Behaviour {
 public:
  int clears = 0;
  std::vector<engine::Transform*> deaths;  // compared by address only
  void Clear() { ++clears; }
  void Died(engine::Transform* t) { deaths.push_back(t); }
  static void Reflect(engine::TypeBuilder<BattleProbe>& t) {
    t.Base<engine::Behaviour>().Method("Clear", &BattleProbe::Clear).Method("Died", &BattleProbe::Died);
  }
};

inline const bool kBattleProbeRegistered = engine::RegisterType<BattleProbe>("TestBattleProbe");

class BattleTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    _saved = engine::ProjectSettings::Current();
    engine::AssetDatabase::SetRoot(CAMP_TEST_ASSETS);
    engine::AssetDatabase::LoadProjectSettings();
    EngineTest::SetUp();
    engine::AssetDatabase::AddInline("data/test/SoldierDead", engine::Json{{"type", "TransformEvent"}}, "SoldierDead.asset.json");
    engine::AssetDatabase::AddInline("data/test/AllWavesClear", engine::Json{{"type", "VoidEvent"}}, "AllWavesClear.asset.json");
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::ProjectSettings::Current() = _saved;
  }

  /// A prefab instance named `name` at (x, 0, z); `overrides` as in scene files.
  static engine::Json Unit(const std::string& prefab, const std::string& name, float x, float z,
                           engine::Json overrides = engine::Json::object()) {
    engine::Json unit{{"prefab", "prefabs/" + prefab}, {"name", name}, {"position", {x, 0, z}}};
    if (!overrides.empty()) unit["overrides"] = overrides;
    return unit;
  }
  /// A wave object (child of the battle area) with its soldiers and its death listener.
  static engine::Json WaveObject(const std::string& name, float interval, engine::Json soldiers) {
    return {{"name", name},
            {"components",
             {{{"type", "Wave"}, {"interval", interval}},
              {{"type", "TransformEventListener"},
               {"gameEvent", {{"asset", "data/test/SoldierDead"}}},
               {"eventResponse", {{{"target", "BattleArea/" + name}, {"method", "Wave.SoldierDeathCallback"}}}}}}},
            {"children", soldiers}};
  }

  /// Loads the ground with `units` at the scene root, the battle area (inactive) holding
  /// `waves`, and `controller` fields merged into the battle controller. `withPools` false
  /// leaves the registry without a pool manager, `withController` false without a controller.
  void Load(engine::Json units, engine::Json waves = engine::Json::array(), engine::Json controller = engine::Json::object(),
            bool withPools = true, bool withController = true) {
    engine::Json services = engine::Json::array();
    if (withPools) {
      engine::Json keys = engine::Json::array();
      for (int i = 0; i < 10; ++i) keys.push_back(nullptr);
      keys.push_back({{"asset", "data/pools/FireProjectile"}});
      keys.push_back({{"asset", "data/pools/PurpleProjectile"}});
      services.push_back({{"name", "PoolManager"}, {"components", {{{"type", "PoolManager"}, {"scriptablePooledObjects", keys}}}}});
    }
    if (withController) {
      engine::Json bc{{"type", "BattleController"},
                      {"soldierDead", {{"asset", "data/test/SoldierDead"}}},
                      {"allWavesClear", {{"asset", "data/test/AllWavesClear"}}}};
      bc.update(controller);
      services.push_back({{"name", "BattleController"}, {"components", {bc}}});
    }
    engine::Json scene = engine::ParseJson(R"({"name": "battle", "objects": [
      {"name": "Probe", "components": [{"type": "TestBattleProbe"},
        {"type": "VoidListener", "gameEvent": {"asset": "data/test/AllWavesClear"},
         "eventResponse": [{"target": "Probe", "method": "TestBattleProbe.Clear"}]},
        {"type": "TransformEventListener", "gameEvent": {"asset": "data/test/SoldierDead"},
         "eventResponse": [{"target": "Probe", "method": "TestBattleProbe.Died"}]}]},
      {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
      {"name": "Nav", "components": [{"type": "NavMeshSurface", "walkableLayers": ["Ground"]}]}
    ]})", "battle.scene.json");
    scene["objects"].insert(scene["objects"].begin(), engine::Json{{"name", "Manager"}, {"components", {{{"type", "Manager"}}}}, {"children", services}});
    for (auto& unit : units) scene["objects"].push_back(unit);
    scene["objects"].push_back({{"name", "BattleArea"}, {"active", false}, {"children", waves}});
    engine::AssetDatabase::AddInline("scenes/battle", scene, "battle.scene.json");
    engine::SceneManager::LoadSceneNow("scenes/battle");
    Frames(1);
  }

  template <class T = Soldier>
  static T& Get(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    T* c = go ? go->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  static engine::Health& HealthOf(const std::string& path) { return Get<engine::Health>(path); }
  static BattleProbe& Probe() { return Get<BattleProbe>("Probe"); }
  static BattleController& Controller() { return *Manager::BattleController(); }
  static bool AnimBool(const engine::Component& c, const char* param) {
    return c.gameObject().GetComponent<engine::Animator>()->GetBool(param);
  }
  static void Seconds(double s) { engine::Runtime::StepSeconds(s); }

 private:
  engine::ProjectSettings _saved;
};

}  // namespace game::test

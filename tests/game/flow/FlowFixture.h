#pragma once
// The harvest camp grown for the level flow: the game controller and the level controller under
// the Manager (result channel bound to OnGameFinish), two level roots, the two panels' canvases,
// three firefly spots, and the level manager with its fade canvas (left out on request).
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/resources/HarvestFixture.h"

namespace camp::test {

class FlowTest : public HarvestTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AddAssets();
    engine::AssetDatabase::AddInline("data/TestResult", engine::Json{{"type", "BoolEvent"}}, "TestResult.asset.json");
    engine::AssetDatabase::AddInline("data/TestLoad", engine::Json{{"type", "VoidEvent"}}, "TestLoad.asset.json");
    BeforeLoad();
    LoadFlow();
  }
  /// Assets and scene objects a fixture adds before the first load.
  virtual void BeforeLoad() {}

  /// (Re)loads the flow scene now, always with its persistence manager.
  void LoadFlow() {
    engine::AssetDatabase::AddInline("scenes/flow", FlowScene(), "flow.scene.json");
    engine::SceneManager::LoadSceneNow("scenes/flow");
    Frames(1);
  }

  engine::Json FlowScene() const {
    using engine::Json;
    Json scene = Scene(true);
    scene["name"] = "flow";
    Json& objects = scene["objects"];
    for (Json& o : objects) {
      if (o["name"] == "Manager") {
        o["children"].push_back(engine::ParseJson(R"({"name": "GameController", "components": [{"type": "GameController",
          "onLoad": {"asset": "data/TestLoad"}, "onResult": {"asset": "data/TestResult"},
          "levelText": {"ref": "HUD/Level"}, "victoryPanel": {"ref": "Victory"}, "gameOverPanel": {"ref": "Defeat"},
          "fireFlySpawnAreas": [{"target": {"ref": "Spots/A"}}, {"target": {"ref": "Spots/B"}}, {"target": {"ref": "Spots/C"}}]}]})",
                                                  "gc.json"));
        o["children"].push_back(engine::ParseJson(R"({"name": "LevelController", "components": [
          {"type": "LevelController", "allLevels": [{"ref": "Level1"}, {"ref": "Level2"}]},
          {"type": "BoolListener", "gameEvent": {"asset": "data/TestResult"},
           "eventResponse": [{"target": "Manager/LevelController", "method": "OnGameFinish"}]}]})",
                                                  "lc.json"));
      }
      if (o["name"] == "HUD") o["children"].push_back({{"name", "Level"}, {"components", Json::array({{{"type", "Text"}}})}});
    }
    objects.push_back({{"name", "Level1"}});
    objects.push_back({{"name", "Level2"}});
    objects.push_back(engine::ParseJson(R"({"name": "Victory", "components": [{"type": "Canvas", "enabled": false},
      {"type": "VictoryPanel", "frame": {"ref": "Victory/Frame"}}], "children": [{"name": "Frame"}]})", "v.json"));
    objects.push_back(engine::ParseJson(R"({"name": "Defeat", "components": [{"type": "Canvas", "enabled": false},
      {"type": "DefeatPanel", "frame": {"ref": "Defeat/Frame"}}], "children": [{"name": "Frame"}]})", "d.json"));
    objects.push_back(engine::ParseJson(R"({"name": "Spots", "children": [
      {"name": "A", "position": [-20, 0, 10]}, {"name": "B", "position": [-20, 0, 14]}, {"name": "C", "position": [-20, 0, 18]}]})",
                                        "s.json"));
    if (withFade)
      objects.push_back(engine::ParseJson(R"({"name": "LevelManager", "components": [{"type": "Canvas"}, {"type": "LevelManager"}],
        "children": [{"name": "Fade", "components": [{"type": "Image", "color": [0, 0, 0, 1]}]}]})", "lm.json"));
    return scene;
  }

  /// The first live object named `name`, active or not.
  static engine::GameObject& Named(std::string_view name) {
    for (engine::GameObject* go : engine::World::Objects())
      if (go && go->name == name) return *go;
    throw std::runtime_error("no object " + std::string(name));
  }
  static game::GameController& Controller() { return *Named("GameController").GetComponent<game::GameController>(); }
  static game::LevelController& Levels() { return *Named("LevelController").GetComponent<game::LevelController>(); }
  static bool CanvasOn(const char* name) { return Named(name).GetComponent<engine::Canvas>()->enabled(); }
  static bool Shown(const char* name) { return Named(name).activeSelf(); }

  /// Whether the level manager root (with canvas and fade image) is in the scene.
  bool withFade = true;
};

}  // namespace camp::test

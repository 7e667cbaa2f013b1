// Each level object hands its own battle objects to the registry's battle controller when it
// becomes the level shown, so the battle started afterwards is that level's.
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/BattleController.h"
#include "game/core/Manager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// A level root with its camp group, battle area, positions and armies, and the component.
Json Level(const std::string& name, bool active) {
  // The battle area starts inactive, so the test can tell from its own flag whether a battle has
  // switched it on.
  Json level = ParseJson(R"({"components": [{"type": "LevelBattle"}], "children": [
    {"name": "Zones"}, {"name": "Armies", "children": [{"name": "Blue"}, {"name": "Red"}, {"name": "Purple"}]},
    {"name": "BattleArea", "active": false, "children": [{"name": "PlayerPos"}, {"name": "BluePos"}, {"name": "RedPos"}, {"name": "PurplePos"}]}
  ]})", "level.json");
  level["name"] = name;
  level["active"] = active;
  Json& c = level["components"][0];
  // References are full scene paths, so they resolve only when the level is placed under an object
  // called "Levels", as `Load` does; for Level2, "Zones" becomes "Levels/Level2/Zones".
  const auto ref = [&](const std::string& path) { return Json{{"ref", "Levels/" + name + "/" + path}}; };
  c["homeTown"] = ref("Zones");
  c["battleArea"] = ref("BattleArea");
  for (const char* colour : {"Blue", "Red", "Purple"}) {
    std::string lower = colour;
    // Lowers the first letter to match the field names: 'B' - 'A' + 'a' is 'b', so "Blue" fills
    // `blueBattlePos` and `blueArmy`.
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    c[lower + "BattlePos"] = ref(std::string("BattleArea/") + colour + "Pos");
    c[lower + "Army"] = ref(std::string("Armies/") + colour);
  }
  c["playerBattlePos"] = ref("BattleArea/PlayerPos");
  return level;
}

class LevelBattleTest : public camp::test::EngineTest {
 protected:
  static void Load(bool withController) {
    Json scene = ParseJson(R"({"name": "levels", "objects": [{"name": "Manager", "components": [{"type": "Manager"}]}]})", "levels.scene.json");
    if (withController)
      scene["objects"][0]["children"] = Json::array({{{"name", "BattleController"}, {"components", Json::array({{{"type", "BattleController"}}})}}});
    // Only Level1 is active at load, so Level2 has its first activation inside the test.
    scene["objects"].push_back({{"name", "Levels"}, {"children", Json::array({Level("Level1", true), Level("Level2", false)})}});
    AssetDatabase::AddInline("scenes/levels", scene, "levels.scene.json");
    SceneManager::LoadSceneNow("scenes/levels");
    Frames(1);
  }
  static GameObject& Root(const char* name) { return GameObject::Find("Levels")->transform().Find(name)->gameObject(); }
  // Walks up through the parents, putting each name in front; a null transform gives an empty
  // string.
  static std::string PathOf(const Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = t->gameObject().name + (path.empty() ? "" : "/" + path);
    return path;
  }
};

TEST_F(LevelBattleTest, TheLevelShownOwnsTheBattle) {
  Load(true);
  BattleController& battle = *Manager::BattleController();
  EXPECT_EQ(battle.battleArea.Get(), &Root("Level1").transform().Find("BattleArea")->gameObject());

  // No frame is run between these activations and the checks below, so the handover has to happen
  // during `SetActive` itself.
  Root("Level1").SetActive(false);
  Root("Level2").SetActive(true);
  // `rfind` with position 0 can match only at the start, so 0 means the path lies under Level2; an
  // unset field gives an empty path and fails.
  for (const auto* field : {&battle.playerBattlePos, &battle.blueBattlePos, &battle.redBattlePos, &battle.purpleBattlePos,
                            &battle.blueArmy, &battle.redArmy, &battle.purpleArmy})
    EXPECT_EQ(PathOf(field->Get()).rfind("Levels/Level2/", 0), 0u) << PathOf(field->Get());
  EXPECT_EQ(battle.homeTown.Get(), &Root("Level2").transform().Find("Zones")->gameObject());

  battle.SwitchToBattle();
  Frames(60);
  EXPECT_TRUE(Root("Level2").transform().Find("BattleArea")->gameObject().activeSelf());
  EXPECT_FALSE(Root("Level2").transform().Find("Zones")->gameObject().activeSelf());
  // `activeSelf` reads the object's own flag, so Level1's root being inactive cannot hide a battle
  // area switched on by mistake.
  EXPECT_FALSE(Root("Level1").transform().Find("BattleArea")->gameObject().activeSelf());
}

TEST_F(LevelBattleTest, WithoutABattleControllerTheLevelLogsOnce) {
  // The capture has to exist before `Load`, since the error is logged while the scene loads; the
  // single entry comes with Level2 still inactive.
  camp::test::LogCapture log;
  Load(false);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("no battle controller"), std::string::npos);
}

}  // namespace
}  // namespace game

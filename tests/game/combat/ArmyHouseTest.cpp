// Army houses: one soldier a second up to the number of posts, each walking to its post and
// joining its army there; a soldier still walking when the battle starts stays in the camp; a
// house missing a reference raises nobody.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/AllySoldier.h"
#include "game/combat/ArmyHouse.h"
#include "game/combat/BattleController.h"
#include "game/core/Manager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/Numbered.h"

using namespace engine;

namespace game {
namespace {

class ArmyHouseTest : public camp::test::EngineTest {
 protected:
  // A floor with its mesh, the registry with a battle controller wired to an empty battle area,
  // and an inactive house at (0, 0, 0) whose posts are at `posts` (x, z); the house is opened
  // (made active) after a second, as its pay point would.
  void Load(const std::vector<Vector2>& posts, const std::function<void(Json&)>& customize = {}) {
    Json scene = ParseJson(R"({"name": "houses", "objects": [
      {"name": "Manager", "components": [{"type": "Manager"}], "children": [
        {"name": "BattleController", "components": [{"type": "BattleController",
          "homeTown": {"ref": "Camp"}, "battleArea": {"ref": "BattleArea"},
          "playerBattlePos": {"ref": "BattleArea/PlayerPos"}, "blueBattlePos": {"ref": "BattleArea/BluePos"},
          "redBattlePos": {"ref": "BattleArea/BluePos"}, "purpleBattlePos": {"ref": "BattleArea/BluePos"},
          "blueArmy": {"ref": "Army"}, "redArmy": {"ref": "Army"}, "purpleArmy": {"ref": "Army"}}]}]},
      {"name": "Floor", "layer": 12, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Nav", "components": [{"type": "NavMeshSurface", "walkableLayers": [12]}]},
      {"name": "Camp"},
      {"name": "Army", "position": [0, 0, 4]},
      {"name": "BattleArea", "active": false, "position": [0, 0, -20],
       "children": [{"name": "PlayerPos"}, {"name": "BluePos", "position": [0, 0, 4]}]},
      {"name": "Houses", "children": [{"name": "House", "active": false, "components": [{"type": "ArmyHouse",
        "soldierPrefab": {"prefab": "prefabs/TestAlly"}, "spawnPosition": {"ref": "Houses/House/Spawn"},
        "soldierParent": {"ref": "Army"}, "spawnParticle": {"ref": "Houses/House/Spawn"}}],
       "children": [{"name": "Spawn", "position": [0, 0, 1], "rotation": [0, 90, 0], "components": [{"type": "ParticleSystem"}]}]}]}
    ]})", "houses.scene.json");
    Json& house = scene["objects"][6]["children"][0];
    Json refs = Json::array();
    for (std::size_t i = 0; i < posts.size(); ++i) {
      const std::string name = camp::test::Numbered("Post", i + 1);
      house["children"].push_back({{"name", name}, {"position", {posts[i].x, 0, posts[i].y}}});
      refs.push_back({{"ref", "Houses/House/" + name}});
    }
    house["components"][0]["haltPositions"] = refs;
    if (customize) customize(scene);
    AssetDatabase::AddInline("prefabs/TestAlly", ParseJson(R"({"name": "Ally", "layer": 11, "components": [
      {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
      {"type": "Animator", "controller": "anim/Customer"},
      {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 20, "radius": 0.4},
      {"type": "Health", "maxHealth": 10, "currentHealth": 10},
      {"type": "SoldierBlue", "agent": {"ref": "."}, "targetLayer": [10]},
      {"type": "AllySoldier", "agent": {"ref": "."}}]})", "TestAlly.prefab.json"),
                             "TestAlly.prefab.json");
    AssetDatabase::AddInline("scenes/houses", scene, "houses.scene.json");
    SceneManager::LoadSceneNow("scenes/houses");
    Frames(1);
  }
  /// Opens the house; returns the time of its start-up (the next frame's).
  static double Open() {
    HouseObject().SetActive(true);
    Frames(1);
    return Time::time();
  }
  static void Until(double t) {
    while (Time::time() + 1e-9 < t) Frames(1);
  }
  static GameObject& HouseObject() { return GameObject::Find("Houses")->transform().Find("House")->gameObject(); }
  static ArmyHouse& House() { return *HouseObject().GetComponent<ArmyHouse>(); }
  static BattleController& Battle() { return *Manager::BattleController(); }
  static std::size_t Raised() { return House().MySoldiers().size(); }
  static AllySoldier& Soldier(std::size_t i) { return *House().MySoldiers().at(i).Get(); }
};

TEST_F(ArmyHouseTest, FourPostsGiveASoldierAtOneTwoThreeAndFourSecondsThenNoMore) {
  Load({{-1.5f, 3}, {1.5f, 3}, {-1.5f, 5}, {1.5f, 5}});
  const double start = Open();
  struct Check {
    double after;
    std::size_t raised;
  };
  for (const Check& c : {Check{0.9, 0}, Check{1.1, 1}, Check{1.9, 1}, Check{2.1, 2}, Check{2.9, 2}, Check{3.1, 3},
                         Check{3.9, 3}, Check{4.1, 4}, Check{9.0, 4}}) {
    Until(start + c.after);
    EXPECT_EQ(Raised(), c.raised) << c.after << " s after the house opened";
  }
  // Every soldier has walked to its post, joined the army in the order of arrival, turned to
  // face forward and switched its agent off.
  ASSERT_EQ(Battle().AvailableSoldiers.size(), 4u);
  const Transform& army = GameObject::Find("Army")->transform();
  for (std::size_t i = 0; i < 4; ++i) {
    AllySoldier& s = Soldier(i);
    EXPECT_EQ(Battle().AvailableSoldiers[i].Get(), &s);
    EXPECT_EQ(s.transform().parent(), &army);
    const Vector3 post = HouseObject().transform().Find(camp::test::Numbered("Post", i + 1))->position();
    EXPECT_LT(math::Distance(s.transform().position(), post), 0.2f) << "soldier " << i;
    EXPECT_NEAR(math::DeltaAngle(s.transform().eulerAngles().y, 0), 0, 0.5f);
    EXPECT_FALSE(s.agent->enabled());
  }
}

TEST_F(ArmyHouseTest, ASoldierStillWalkingWhenTheBattleStartsStaysInTheCampAndTheHouseStops) {
  // The first post is a step away, the second far across the floor: its soldier is still on the
  // way when the battle starts, and the third is never raised.
  Load({{0, 3}, {0, 25}, {2, 3}});
  const double start = Open();
  Until(start + 2.5);
  ASSERT_EQ(Raised(), 2u);
  ASSERT_EQ(Battle().AvailableSoldiers.size(), 1u);
  Battle().SwitchToBattle();
  Until(start + 12);
  EXPECT_EQ(Raised(), 2u);
  ASSERT_EQ(Battle().AvailableSoldiers.size(), 1u);
  EXPECT_EQ(Battle().AvailableSoldiers[0].Get(), &Soldier(0));
  AllySoldier& late = Soldier(1);
  EXPECT_FALSE(late.inBattle);
  EXPECT_EQ(late.transform().parent(), HouseObject().transform().Find("Post2"));
  EXPECT_LT(math::Distance(late.transform().position(), Vector3(0, 0, 25)), 0.2f);
  EXPECT_FALSE(late.agent->enabled());
}

TEST_F(ArmyHouseTest, AMissingReferenceIsLoggedOnceAndNobodyIsRaised) {
  struct Case {
    const char* field;
    const char* named;
  };
  for (const Case& c : {Case{"soldierPrefab", "soldierPrefab"}, Case{"spawnPosition", "spawnPosition"},
                        Case{"soldierParent", "soldierParent"}, Case{"haltPositions", "haltPositions"}}) {
    SCOPED_TRACE(c.field);
    TearDown();
    SetUp();
    Load({{0, 3}}, [&](Json& scene) { scene["objects"][6]["children"][0]["components"][0].erase(c.field); });
    camp::test::LogCapture log;
    const double start = Open();
    Until(start + 3);
    EXPECT_EQ(Raised(), 0u);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(c.named), std::string::npos) << log.Errors()[0];
  }
}

}  // namespace
}  // namespace game

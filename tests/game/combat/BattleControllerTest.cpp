// The battle: waves joining in order after their intervals, the all-clear each time no wave is
// current, a wave cleared before its time, the allies' march and their turn to the next wave,
// the start behind the fade (once), dead allies leaving the list, and missing set-up.
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/packages/Health.h"
#include "game/combat/SoldierRed.h"
#include "game/combat/Wave.h"
#include "game/player/PlayerController.h"
#include "support/LogCapture.h"
#include "tests/game/combat/BattleFixture.h"

using namespace engine;

namespace game::test {
namespace {

const Json kWeak = {{"Health", {{"maxHealth", 2}, {"currentHealth", 2}}}};
const Json kStrong = {{"Health", {{"maxHealth", 100}, {"currentHealth", 100}}}};

class BattleControllerTest : public BattleTest {
 protected:
  static Json Refs() { return {{"battleArea", {{"ref", "BattleArea"}}}, {"homeTown", {{"ref", "Camp"}}}}; }
  static Json Camp() { return {{"name", "Camp"}}; }
  static Wave& WaveOf(const std::string& name) { return Get<Wave>(name); }
  static std::vector<Wave*> Current() {
    std::vector<Wave*> out;
    for (const auto& w : Controller().currentWaves) out.push_back(w.Get());
    return out;
  }
  static void Kill(const std::string& name) { HealthOf(name).Damage(1000); }
  // An ally as an army house leaves it at its post: in the list, its agent off.
  static AllySoldier& Post(const std::string& name) {
    auto& ally = Get<AllySoldier>(name);
    ally.agent->SetEnabled(false);
    Controller().AddAvailableSoldier(ally);
    return ally;
  }
};

TEST_F(BattleControllerTest, WavesJoinAfterTheirIntervalsAndEachEmptyingOfTheListRaisesTheAllClear) {
  Load({Camp(), Unit("AllyBlue", "Stray", -30, -30)},
       {WaveObject("Wave1", 0, {Unit("SoldierBlue", "E1a", 0, 10), Unit("SoldierBlue", "E1b", 2, 10)}),
        WaveObject("Wave2", 10, {Unit("SoldierRed", "E2", 20, 10)})},
       Refs());
  Controller().SwitchToBattle();
  Frames(2);
  EXPECT_FALSE(GameObject::Find("Camp"));
  Wave& first = WaveOf("Wave1");
  Wave& second = WaveOf("Wave2");
  EXPECT_EQ(first.enemies.size(), 2u);  // taken from its soldiers
  EXPECT_EQ(Current(), (std::vector<Wave*>{&first}));
  EXPECT_TRUE(Get("E1a").canSearch());  // the wave's soldiers are in battle mode
  EXPECT_FALSE(Get("E2").canSearch());

  Seconds(2);
  Kill("E1a");
  Kill("Stray");  // neither an ally's death nor another wave's enemy touches a wave's list
  EXPECT_EQ(first.enemies.size(), 1u);
  EXPECT_EQ(second.enemies.size(), 1u);
  EXPECT_EQ(Probe().clears, 0);
  Kill("E1b");
  EXPECT_EQ(Probe().clears, 1);  // every current wave cleared before the later one's time
  EXPECT_TRUE(Current().empty());
  EXPECT_TRUE(first.cleared());

  Seconds(7.9);
  EXPECT_TRUE(Current().empty());
  Seconds(0.2);  // 10 s after the battle area was shown
  EXPECT_EQ(Current(), (std::vector<Wave*>{&second}));
  EXPECT_TRUE(Get("E2").canSearch());
  Kill("E2");
  EXPECT_EQ(Probe().clears, 2);
  EXPECT_TRUE(Current().empty());
  Seconds(1);
  EXPECT_EQ(Probe().clears, 2);
}

TEST_F(BattleControllerTest, AWaveClearedBeforeItsIntervalEndsDoesNotJoinSoTheAllClearStillComes) {
  Load({Camp()},
       {WaveObject("Wave1", 0, {Unit("SoldierBlue", "E1", 0, 10)}), WaveObject("Wave2", 10, {Unit("SoldierBlue", "E2", 20, 10)})},
       Refs());
  Controller().SwitchToBattle();
  Seconds(2);
  Kill("E2");  // wiped out while it still waits
  EXPECT_EQ(Probe().clears, 0);
  Seconds(9);
  EXPECT_EQ(Current(), (std::vector<Wave*>{&WaveOf("Wave1")}));
  EXPECT_FALSE(WaveOf("Wave2").joined());
  Kill("E1");
  EXPECT_EQ(Probe().clears, 1);
}

TEST_F(BattleControllerTest, TheBattleStartsOnceMovesEveryoneAndTheAlliesMarchOnTheFirstWaveThenTheNext) {
  Json player = ParseJson(R"({"name": "Player", "layer": "Player", "position": [20, 0, 20], "components": [
      {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.5, "height": 2},
      {"type": "Animator", "controller": "anim/Player"}, {"type": "PlayerController"}]})", "player.json");
  Json posts = {{"name", "Posts"},
                {"children",
                 {{{"name", "PlayerPos"}, {"position", {0, 0, -14}}}, {{"name", "BluePos"}, {"position", {0, 0, -8}}},
                  {{"name", "RedPos"}, {"position", {6, 0, -8}}}}}};
  Json armies = {{"name", "Armies"},
                 {"children",
                  {{{"name", "Blue"}, {"position", {-20, 0, -20}}, {"children", {Unit("AllyBlue", "Ally", 0, 0, kStrong)}}},
                   {{"name", "Red"}, {"position", {-25, 0, -20}}, {"children", {Unit("AllyRed", "Walking", 0, 0, kStrong)}}}}}};
  Json refs = Refs();
  refs.update({{"playerBattlePos", {{"ref", "Posts/PlayerPos"}}},
               {"blueBattlePos", {{"ref", "Posts/BluePos"}}},
               {"redBattlePos", {{"ref", "Posts/RedPos"}}},
               {"blueArmy", {{"ref", "Armies/Blue"}}},
               {"redArmy", {{"ref", "Armies/Red"}}}});
  Load({Camp(), player, posts, armies},
       {WaveObject("Wave1", 0, {Unit("SoldierBlue", "E1", 0, 0, kWeak)}), WaveObject("Wave2", 1, {Unit("SoldierBlue", "E2", 10, 0, kWeak)})},
       refs);
  AllySoldier& ally = Post("Ally");
  auto& walking = Get<AllySoldier>("Walking");  // not posted: stays out of the battle
  EXPECT_FALSE(ally.inBattle);

  Controller().SwitchToBattle();
  EXPECT_TRUE(ally.inBattle);
  EXPECT_TRUE(ally.agent->enabled());
  EXPECT_FALSE(walking.inBattle);
  EXPECT_EQ(GameObject::Find("Blue")->transform().position(), Vector3(0, 0, -8));
  EXPECT_EQ(GameObject::Find("Red")->transform().position(), Vector3(6, 0, -8));
  Frames(3);  // the first wave joins at its first frame, the allies set off at the next
  EXPECT_TRUE(ally.isChasing());
  EXPECT_NEAR(math::Distance(ally.agent->destination(), Vector3(0, 0, 0)), 0, 0.5f);
  Seconds(0.5);
  EXPECT_NEAR(math::Distance(GameObject::Find("Player")->transform().position(), Vector3(0, 0, -14)), 0, 0.05f);

  // A second start is ignored: nothing is moved again.
  GameObject::Find("Blue")->transform().SetPosition({-20, 0, -20});
  Controller().SwitchToBattle();
  Seconds(0.5);
  EXPECT_EQ(GameObject::Find("Blue")->transform().position().z, -20);
  GameObject::Find("Blue")->transform().SetPosition({0, 0, -8});

  // It stops within reach of E1, kills it, and turns to the second wave, current by then.
  for (int i = 0; i < 600 && !HealthOf("E1").IsDead(); ++i) Frames(1);
  ASSERT_TRUE(HealthOf("E1").IsDead());
  EXPECT_LT(math::Distance(ally.transform().position(), Vector3(0, 0, 0)), 3.5f);
  EXPECT_EQ(Current(), (std::vector<Wave*>{&WaveOf("Wave2")}));
  Frames(1);
  EXPECT_TRUE(ally.isChasing());
  EXPECT_NEAR(math::Distance(ally.agent->destination(), Vector3(10, 0, 0)), 0, 0.5f);
  for (int i = 0; i < 900 && !HealthOf("E2").IsDead(); ++i) Frames(1);
  ASSERT_TRUE(HealthOf("E2").IsDead());
  EXPECT_EQ(Probe().clears, 1);
  Frames(1);
  EXPECT_FALSE(ally.isChasing());
  EXPECT_TRUE(ally.MySoldier()->gameObject().activeSelf());
}

TEST_F(BattleControllerTest, AnAllyWhoseEnemyFellBeforeItArrivedMarchesOnAnotherOfTheWave) {
  Load({Camp(), Unit("AllyBlue", "Ally", 0, -10, kStrong)},
       {WaveObject("Wave1", 0, {Unit("SoldierBlue", "E1", -8, 0, kWeak), Unit("SoldierBlue", "E2", 8, 0, kWeak)})}, Refs());
  AllySoldier& ally = Post("Ally");
  Controller().SwitchToBattle();
  Frames(3);
  ASSERT_TRUE(ally.isChasing());
  const bool first = math::Distance(ally.agent->destination(), Vector3(-8, 0, 0)) < 0.5f;
  const std::string chosen = first ? "E1" : "E2", other = first ? "E2" : "E1";
  Kill(chosen);  // by another hand, long before the ally gets there
  for (int i = 0; i < 900 && !HealthOf(other).IsDead(); ++i) Frames(1);
  EXPECT_TRUE(HealthOf(other).IsDead());
  EXPECT_EQ(Probe().clears, 1);
}

TEST_F(BattleControllerTest, TheEndOfTheBattleStopsAlliesAndEnemiesForGood) {
  Load({Camp(), Unit("AllyRed", "Ally", 0, 0)}, {WaveObject("Wave1", 0, {Unit("SoldierPurple", "E1", 0, 5)})}, Refs());
  AllySoldier& ally = Post("Ally");
  Controller().SwitchToBattle();
  Seconds(0.3);  // both have a projectile in hand
  auto& red = Get<SoldierRed>("Ally");
  ASSERT_NE(red.heldProjectile(), nullptr);
  Controller().EndBattle();
  EXPECT_FALSE(ally.inBattle);
  EXPECT_TRUE(red.gameOver());
  EXPECT_TRUE(Get("E1").gameOver());
  EXPECT_EQ(red.heldProjectile(), nullptr);
  const float health = HealthOf("Ally").currentHealth + HealthOf("E1").currentHealth;
  Seconds(3);
  EXPECT_EQ(HealthOf("Ally").currentHealth + HealthOf("E1").currentHealth, health);
}

TEST_F(BattleControllerTest, DeadOrRemovedAlliesLeaveTheList) {
  Load({Camp(), Unit("AllyBlue", "A1", 0, 0), Unit("AllyRed", "A2", 3, 0), Unit("AllyPurple", "A3", 6, 0)},
       {WaveObject("Wave1", 0, {Unit("SoldierBlue", "E1", 0, 20)})}, Refs());
  Post("A1");
  Post("A2");
  Post("A3");
  Controller().AddAvailableSoldier(Get<AllySoldier>("A1"));  // listed once only
  EXPECT_EQ(Controller().AvailableSoldiers.size(), 3u);
  Kill("A2");
  World::Destroy(GameObject::Find("A3"));
  Frames(1);
  ASSERT_EQ(Controller().AvailableSoldiers.size(), 1u);
  EXPECT_EQ(Controller().AvailableSoldiers[0].Get(), &Get<AllySoldier>("A1"));
  Controller().SwitchToBattle();
  Seconds(1);
  Kill("E1");  // the allies are stopped: only the living one is ordered
  EXPECT_EQ(Probe().clears, 1);
  EXPECT_FALSE(Get<AllySoldier>("A1").isChasing());
}

TEST_F(BattleControllerTest, AMissingReferenceIsLoggedByNameAndSkipped) {
  {
    camp::test::LogCapture log;
    Load({Unit("AllyRed", "Red", 0, 0), Unit("SoldierBlue", "E", 0, 3)}, Json::array(), Json::object(), false, false);
    auto& red = Get<SoldierRed>("Red");
    red.ToggleBattleMode(true);
    Seconds(0.3);  // the clip asks for a projectile
    EXPECT_EQ(red.heldProjectile(), nullptr);
    Kill("Red");
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no PoolManager"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no BattleController"), std::string::npos) << errors[1];
  }
  {
    camp::test::LogCapture log;
    Load({}, {WaveObject("Empty", 0, Json::array())}, Json::object());
    Controller().SwitchToBattle();  // nothing set but the channels
    Frames(2);
    for (const char* name : {"homeTown", "battleArea", "PlayerController", "blueArmy", "redArmy", "purpleArmy"})
      EXPECT_TRUE(log.Contains(name)) << name;
    EXPECT_TRUE(Current().empty());
  }
  {
    camp::test::LogCapture log;
    Load({Camp()}, {WaveObject("Empty", 0, Json::array())}, Refs());
    Controller().SwitchToBattle();
    Frames(2);
    EXPECT_TRUE(log.Contains("Wave 'Empty' has no enemies"));
    EXPECT_TRUE(Current().empty());
  }
}

}  // namespace
}  // namespace game::test

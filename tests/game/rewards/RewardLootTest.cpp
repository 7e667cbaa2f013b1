// The level's closing reward: paid once whatever enters after the first player collider, on time
// (stepped at 100 frames per second, so each 0.01 s pause between coins is one frame), with the
// floating counter and the victory after it; the reward per level index and its set-up faults.
#include <functional>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowFixture.h"
#include "game/rewards/RewardLoot.h"
#include "support/LogCapture.h"
#include "support/Numbered.h"

using namespace engine;

namespace game {
namespace {

constexpr int kCoins = 5;

class RewardLootTest : public camp::test::FlowTest {
 protected:
  void BeforeLoad() override {
    Json coins = Json::array();
    Json heap = Json::array();
    for (int i = 0; i < kCoins; ++i) {
      const std::string name = camp::test::Numbered("C", i);
      coins.push_back({{"ref", "Loot/Heap/" + name}});
      heap.push_back({{"name", name}, {"position", {0, 0.2 * i, 0}}});
    }
    Json loot = ParseJson(R"({"name": "Loot", "position": [-30, 0, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4], "center": [0, 2, 0]},
      {"type": "RewardLoot", "coinUi": {"asset": "data/TestPopup"}, "lootAmountPerLevel": [100, 200]}]})", "loot.json");
    loot["components"][1]["rewardCoinObjs"] = coins;
    loot["children"] = Json::array({{{"name", "Heap"}, {"children", heap}}});
    extra = {loot, ParseJson(R"({"name": "Crate", "position": [0, 0, 10], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.5}]})", "crate.json")};
  }

  static RewardLoot& Loot() { return *Object("Loot").GetComponent<RewardLoot>(); }
  static Transform& Coin(int i) { return *Loot().rewardCoinObjs[static_cast<std::size_t>(i)].Get(); }
  static void EnterLoot() { Place("Player", {-30, 0, 0}); }
  static void LeaveLoot() { Place("Player", {0, 0, 0}); }

  /// Steps frames until `done` holds; the game time then, or -1 after `limit` seconds.
  static double TimeWhen(const std::function<bool()>& done, double limit = 5) {
    const double end = Time::timeAsDouble() + limit;
    while (Time::timeAsDouble() < end) {
      Runtime::Step();
      if (done()) return Time::timeAsDouble();
    }
    return -1;
  }
  static bool ControlOff() { return !ThePlayer().CanControl; }
  static std::string PopupText() {
    for (GameObject* go : World::Objects())
      if (go && go->name == "TestPopup" && go->activeSelf())
        return go->transform().Find("Qty")->gameObject().GetComponent<Text>()->text;
    return "(hidden)";
  }
  static int Balance() { return Wallet().coins; }
};

TEST_F(RewardLootTest, ThePlayerIsPaidOnceThenWins) {
  Runtime::SetFrameRate(100);
  Loot().SetRewardForCurrentLevel();
  ASSERT_EQ(Loot().rewardCoins(), 100);
  const int before = Balance();

  // The player's controller and its pick-up sphere both enter; the player steps out and back
  // in within the short delay: one reward all the same.
  const double entered = Time::timeAsDouble();
  EnterLoot();
  Frames(3);
  LeaveLoot();
  Frames(3);
  EnterLoot();

  const double start = TimeWhen(ControlOff);
  EXPECT_NEAR(start - entered, RewardLoot::kEntryDelay, 0.025);
  // The heap flies last coin first: the last has left its parent, the first is still in place.
  EXPECT_EQ(Coin(kCoins - 1).parent(), nullptr);
  EXPECT_NE(Coin(0).parent(), nullptr);

  const double paid = TimeWhen([&] { return Balance() != before; });
  EXPECT_NEAR(paid - start, kCoins * RewardLoot::kCoinInterval + RewardLoot::kPayDelay, 0.005);
  EXPECT_EQ(Balance(), before + 100);
  EXPECT_EQ(PopupText(), "+100");
  for (int i = 0; i < kCoins; ++i) {
    EXPECT_EQ(Coin(i).parent(), nullptr) << i;
    EXPECT_FALSE(Coin(i).gameObject().activeSelf()) << i;
  }
  EXPECT_FALSE(GameController::IsGameOver());

  const double won = TimeWhen(GameController::IsGameOver);
  EXPECT_NEAR(won - paid, RewardLoot::kWinDelay, 0.005);
  EXPECT_TRUE(CanvasOn("Victory"));

  LeaveLoot();
  Frames(5);
  EnterLoot();
  Seconds(3);
  EXPECT_EQ(Balance(), before + 100);
}

TEST_F(RewardLootTest, NeverSetAndNoCoinsStillPaysZeroAndWins) {
  Runtime::SetFrameRate(100);
  Loot().rewardCoinObjs.clear();
  const int before = Balance();
  EnterLoot();
  const double start = TimeWhen(ControlOff);
  const double paid = TimeWhen([] { return PopupText() != "(hidden)"; });
  EXPECT_NEAR(paid - start, RewardLoot::kPayDelay, 0.005);
  EXPECT_EQ(PopupText(), "+0");
  EXPECT_EQ(Balance(), before);
  EXPECT_GT(TimeWhen(GameController::IsGameOver), 0);
  EXPECT_TRUE(CanvasOn("Victory"));
}

TEST_F(RewardLootTest, SomethingElseEnteringChangesNothing) {
  Object("Crate").transform().SetPosition({-30, 1, 0});
  Seconds(2);
  EXPECT_FALSE(Loot().claimed());
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_EQ(Coin(0).parent(), Object("Loot").transform().Find("Heap"));
  EXPECT_FALSE(GameController::IsGameOver());
  // The player still gets the whole reward afterwards.
  EnterLoot();
  Seconds(2);
  EXPECT_TRUE(GameController::IsGameOver());
}

TEST_F(RewardLootTest, TheRewardFollowsTheLevelIndex) {
  struct Case {
    const char* what;
    std::vector<int> amounts;
    int level;
    int expected;
    const char* logged;  // nullptr: nothing
  };
  const Case cases[] = {
      {"first level", {100, 200}, 0, 100, nullptr},
      {"second level", {100, 200}, 1, 200, nullptr},
      {"a list shorter than the levels takes its last entry", {100}, 1, 100, "no entry for level index 1; entry 0 is used"},
      {"an empty list gives nothing", {}, 0, 0, "lootAmountPerLevel is empty"},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("LevelIndex", c.level);
    LoadFlow();
    ASSERT_EQ(LevelController::LevelIndex(), c.level) << c.what;
    Loot().lootAmountPerLevel = c.amounts;
    camp::test::LogCapture log;
    Loot().SetRewardForCurrentLevel();
    EXPECT_EQ(Loot().rewardCoins(), c.expected) << c.what;
    if (c.logged) {
      ASSERT_EQ(log.Errors().size(), 1u) << c.what;
      EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << log.Errors()[0];
    } else {
      EXPECT_TRUE(log.Errors().empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace game

// The counter: restocking rate and caps, the entry timer, props and labels, and its saved stock.
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "game/persistence/GameData.h"
#include "game/shop/ShopFixture.h"
#include "support/AllocationCounter.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class SellAreaTest : public camp::test::ShopTest {
 protected:
  void Customize(Json& scene) override { Remove(scene, "House"); }  // no customers take stock here
  static void Carry(ResourceType kind, int n) { Ledger().ResourceChangeToThis(kind, n); }
  static bool Shown(const char* prop) { return GameObject::Find("Counter")->transform().Find(prop)->gameObject().activeSelf(); }
};

TEST_F(SellAreaTest, StartUnlocksTheFirstGoodAndDrawsTheLabels) {
  EXPECT_TRUE(Good(0).isUnlocked);
  EXPECT_FALSE(Good(1).isUnlocked);
  EXPECT_EQ(Label("WoodLabel"), "0/10");
  EXPECT_FALSE(GameObject::Find("Counter")->transform().Find("BerryLabel")->gameObject().activeSelf());
  Counter().UnlockResource(1);
  EXPECT_TRUE(GameObject::Find("Counter")->transform().Find("BerryLabel")->gameObject().activeSelf());
  camp::test::LogCapture log;
  Counter().UnlockResource(2);
  EXPECT_TRUE(log.Contains("UnlockResource(2)"));
}

TEST_F(SellAreaTest, RestocksOneUnitPerPassUpToCapacityAfterTheEntryTimer) {
  Carry(ResourceType::Wood, 5);
  Good(0).currentCount = 8;
  PlayerAtCounter(true);
  Seconds(0.75);  // the timer runs 0.8 s
  EXPECT_EQ(Good(0).currentCount, 8);
  EXPECT_GT(Counter().fillImage->fillAmount(), 0.5f);
  Seconds(0.1);  // the first pass
  EXPECT_EQ(Good(0).currentCount, 9);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 4);
  Seconds(0.1);
  EXPECT_EQ(Good(0).currentCount, 10);
  Seconds(1);
  EXPECT_EQ(Good(0).currentCount, 10);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 3);
  EXPECT_EQ(Label("WoodLabel"), "10/10");
}

// A visit runs in the counter's own routine and its flying units come from the counter's
// reservation: no visit makes a collectible, and once the player has restocked it once, a later
// visit (the timer, every pass, the flying units) allocates nothing.
TEST_F(SellAreaTest, ALaterVisitAllocatesNothing) {
  Carry(ResourceType::Wood, 50);
  auto visit = [] {
    Good(0).currentCount = 5;
    PlayerAtCounter(true);
    Seconds(2);
    PlayerAtCounter(false);
    Seconds(1);
  };
  const std::size_t objects = World::Objects().size();
  visit();  // the counter reserved its flights when it started: even the first visit makes none
  EXPECT_EQ(World::Objects().size(), objects);
  const long long before = camp::heap::Allocations();
  visit();
  EXPECT_EQ(camp::heap::Allocations() - before, 0);
  EXPECT_EQ(Good(0).currentCount, 10);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 40);
}

TEST_F(SellAreaTest, LeavingWithinTheTimerResetsItAndMovesNothing) {
  Carry(ResourceType::Wood, 5);
  PlayerAtCounter(true);
  Seconds(0.5);
  PlayerAtCounter(false);
  Seconds(0.1);
  EXPECT_EQ(Counter().fillImage->fillAmount(), 0);
  Seconds(2);
  EXPECT_EQ(Good(0).currentCount, 0);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 5);
}

TEST_F(SellAreaTest, LockedGoodsAreNeverRestockedAndUnlockedOnesGetOneUnitEachPerPass) {
  Carry(ResourceType::Wood, 20);
  Carry(ResourceType::BlueBerry, 20);
  PlayerAtCounter(true);
  Seconds(0.81 + 0.35);  // the timer, then passes at 0, 0.1, 0.2 and 0.3 s
  EXPECT_EQ(Good(0).currentCount, 4);
  EXPECT_EQ(Good(1).currentCount, 0);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::BlueBerry), 20);

  Counter().UnlockResource(1);
  const int wood = Good(0).currentCount;
  Seconds(0.3);
  EXPECT_EQ(Good(0).currentCount - wood, 3);
  EXPECT_EQ(Good(1).currentCount, 3);
}

// The player's second collider entering, or a quick exit and re-enter, must not double the rate.
TEST_F(SellAreaTest, ASecondEnterOrAQuickReEnterKeepsOneRestockingChain) {
  Carry(ResourceType::Wood, 50);
  Good(0).maxCapacity = 50;
  PlayerAtCounter(true);
  Seconds(0.81);
  Counter().OnTriggerEnter(*ShopPlayer().gameObject().GetComponent<CharacterController>());  // a second enter while inside
  PlayerAtCounter(false);
  Seconds(0.03);
  PlayerAtCounter(true);  // back within one wait
  Seconds(0.83);
  const int before = Good(0).currentCount;
  Seconds(1.0);
  EXPECT_NEAR(Good(0).currentCount - before, 10, 1);  // one unit every 0.1 s
}

TEST_F(SellAreaTest, PropsFollowTheStockAsFarAsThereAreProps) {
  Carry(ResourceType::Wood, 10);
  PlayerAtCounter(true);
  Seconds(0.81 + 0.25);  // three passes
  EXPECT_EQ(Good(0).currentCount, 3);
  EXPECT_TRUE(Shown("W0") && Shown("W1") && Shown("W2"));
  Seconds(0.1);
  EXPECT_EQ(Good(0).currentCount, 4);  // no fourth prop to show
  EXPECT_EQ(Label("WoodLabel"), "4/10");
  PlayerAtCounter(false);
  Seconds(0.1);

  Counter().GiveResource(ResourceType::Wood);
  Counter().GiveResource(ResourceType::Wood);  // stock 2: prop 2 pops down
  Seconds(0.6);
  EXPECT_FALSE(Shown("W2"));
  EXPECT_TRUE(Shown("W1"));
  EXPECT_EQ(GameObject::Find("Counter")->transform().Find("W2")->localScale().x, 1);  // ready for the next unit
  EXPECT_EQ(Label("WoodLabel"), "2/10");
}

TEST_F(SellAreaTest, GiveResourceAtZeroChangesNothingButRedrawsTheLabels) {
  Label("WoodLabel");
  GameObject::Find("Counter")->transform().Find("WoodLabel")->gameObject().GetComponent<Text>()->text = "stale";
  Counter().GiveResource(ResourceType::Wood);
  EXPECT_EQ(Good(0).currentCount, 0);
  EXPECT_EQ(Label("WoodLabel"), "0/10");
}

TEST_F(SellAreaTest, AvailabilityIsStockAtLeastTheQuantity) {
  struct Case { int stock, quantity; bool available; };
  for (const Case c : {Case{3, 3, true}, Case{2, 3, false}, Case{4, 3, true}, Case{0, 0, true}}) {
    Good(0).currentCount = c.stock;
    EXPECT_EQ(Counter().IsResourceAvailable(ResourceType::Wood, c.quantity), c.available) << c.stock << " of " << c.quantity;
  }
  EXPECT_FALSE(Counter().IsResourceAvailable(ResourceType::StarFruit, 0));  // not sold here
}

TEST_F(SellAreaTest, LoadingSetsTheStocksShowsTheirPropsAndRedrawsTheLabels) {
  GameData data;
  SellAreaResources saved;
  saved.fileName = "shop1";
  saved.shopResources.resize(2);
  saved.shopResources[0].currentCount = 2;
  saved.shopResources[1].currentCount = 0;
  data.SellAreaResources.push_back(saved);
  Counter().LoadData(data);
  EXPECT_EQ(Good(0).currentCount, 2);
  EXPECT_TRUE(Shown("W0") && Shown("W1"));
  EXPECT_FALSE(Shown("W2") || Shown("B0"));
  EXPECT_EQ(Label("WoodLabel"), "2/10");
  EXPECT_EQ(Good(0).maxCapacity, 10);  // only counts come from the save

  Counter().LoadData(GameData{});  // no element for the counter: every stock 0
  EXPECT_EQ(Good(0).currentCount, 0);
  EXPECT_EQ(Label("WoodLabel"), "0/10");
}

// A save written when the counter had fewer goods: read what both have, append the rest on save.
TEST_F(SellAreaTest, ASaveWithFewerGoodsLoadsTheCommonGoodsAndGrowsOnSave) {
  GameData data;
  SellAreaResources saved;
  saved.fileName = "shop1";
  saved.shopResources.resize(1);
  saved.shopResources[0].currentCount = 3;
  data.SellAreaResources.push_back(saved);
  Good(1).currentCount = 4;
  Counter().LoadData(data);
  EXPECT_EQ(Good(0).currentCount, 3);
  EXPECT_EQ(Good(1).currentCount, 4);  // not in that save: as the scene set it

  Good(0).currentCount = 7;
  Counter().SaveData(data);
  ASSERT_EQ(data.SellAreaResources.size(), 1u);
  ASSERT_EQ(data.SellAreaResources[0].shopResources.size(), 2u);
  EXPECT_EQ(data.SellAreaResources[0].shopResources[0].currentCount, 7);
  EXPECT_EQ(data.SellAreaResources[0].shopResources[1].currentCount, 4);
  EXPECT_EQ(data.SellAreaResources[0].shopResources[1].resourceType, ResourceType::BlueBerry);

  GameData fresh;
  Counter().SaveData(fresh);  // the first save appends the counter's element
  Counter().SaveData(fresh);
  ASSERT_EQ(fresh.SellAreaResources.size(), 1u);
  EXPECT_EQ(fresh.SellAreaResources[0].shopResources[0].currentCount, 7);
}

}  // namespace
}  // namespace game

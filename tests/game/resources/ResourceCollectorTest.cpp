// The player's collector: pick-ups flying in, batches per kind 0.5 s after the last arrival with
// their popup and ledger change, coins, and single units thrown out.
#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/resources/Coin.h"
#include "game/resources/CollectibleUI.h"
#include "game/resources/HarvestFixture.h"

using namespace engine;

namespace game {
namespace {

// Arrivals are handed straight to the collector in most tests, which fixes their times exactly;
// only the free-drop test lets items touch the volume.
class ResourceCollectorTest : public camp::test::HarvestTest {
 protected:
  /// The texts of the popups on show.
  static std::vector<std::string> Popups() {
    // The order of the popups found is not fixed, so a test that expects several sorts them first.
    std::vector<std::string> out;
    for (CollectibleUI* ui : World::FindObjectsOfType<CollectibleUI>()) out.push_back(ui->qtyText->text);
    return out;
  }
  static Collectible& Spawn(ResourceType kind, const Vector3& at = {0, 0, 0}) {
    return *ResourceUIManager::SpawnCollectibleAt(at, kind);
  }
  static int Count(ResourceType kind) { return Ledger().GetResourceCount(kind); }
};

// The wood arrives at 0, 0.2 and 0.4 s, so its batch is due at 0.9 s; the single berry's is due at
// 0.5 s. The checks fall at 0.6, 0.85 and 0.95 s.
TEST_F(ResourceCollectorTest, ArrivalsOfAKindMakeOneBatchHalfASecondAfterTheLastAndKindsBatchApart) {
  for (int i = 0; i < 3; ++i) {
    Collector().OnCollectCollectible(Spawn(ResourceType::Wood));
    if (i == 0) Collector().OnCollectCollectible(Spawn(ResourceType::BlueBerry));
    Seconds(0.2);
  }
  // The berry's batch is due 0.5 s after its own arrival; the wood's waits for the third.
  EXPECT_EQ(Count(ResourceType::BlueBerry), 1);
  EXPECT_EQ(Count(ResourceType::Wood), 0);
  EXPECT_EQ(Popups(), std::vector<std::string>{"+1"});
  Seconds(0.25);
  EXPECT_EQ(Count(ResourceType::Wood), 0);
  Seconds(0.1);
  EXPECT_EQ(Count(ResourceType::Wood), 3);
  // The pending count is cleared with its batch, or the next batch would add the same units again.
  EXPECT_EQ(Collector().spawnCollectibleText[0], 0);
  auto popups = Popups();
  std::sort(popups.begin(), popups.end());
  EXPECT_EQ(popups, (std::vector<std::string>{"+1", "+3"}));
  Seconds(2);
  EXPECT_EQ(Count(ResourceType::Wood), 3);  // one change, not one per arrival
}

// The popup shows 5 × 10 = 50, yet the wallet stays as it was: a batch of coins only displays
// their worth, and crediting is not its job.
TEST_F(ResourceCollectorTest, CoinsShowTheirWorthAndLeaveTheLedgerToTheWallet) {
  const int coins = Wallet().coins;
  for (int i = 0; i < 5; ++i) Collector().OnCollectCollectible(Spawn(ResourceType::Coin));  // worth 10 each
  Seconds(0.55);
  EXPECT_EQ(Popups(), std::vector<std::string>{"+50"});
  EXPECT_EQ(Wallet().coins, coins);
}

TEST_F(ResourceCollectorTest, TheBatchUsesWhatTheLastArrivalCarriedEvenOnceItWentBackAndCameOutAgain) {
  Collectible& coin = Spawn(ResourceType::Coin);
  Collector().OnCollectCollectible(coin);
  coin.Release();
  Collectible& again = Spawn(ResourceType::Coin);  // the same pooled instance, now worth 99
  // The test depends on the pool handing back the same instance; with another one the changes
  // below would prove nothing.
  ASSERT_EQ(&again, &coin);
  again.GetComponent<Coin>()->coinValue = 99;
  // A batch that still looked at the item would now find no popup source and a worth of 99. The
  // expected +10 shows both were noted on arrival.
  again.ui = nullptr;
  Seconds(0.55);
  EXPECT_EQ(Popups(), std::vector<std::string>{"+10"});
}

// Both items start outside and land 1.5 to either side of the player; what differs is that only
// the first is marked as collectible.
TEST_F(ResourceCollectorTest, FreeDropsTouchingTheVolumeFlyInAndOthersStay) {
  Collectible& free = Spawn(ResourceType::Wood, {0, 0, 4});
  free.CanBeCollect = true;
  free.JumpAndRotate({1.5f, 0, 0});
  Collectible& held = Spawn(ResourceType::StarFruit, {0, 0, 4});
  held.JumpAndRotate({-1.5f, 0, 0});
  Seconds(0.6);  // both landed inside the volume
  // Time for the flight to the player and for the 0.5 s batch delay before the ledger changes.
  Seconds(1.0);
  EXPECT_EQ(Count(ResourceType::Wood), 1);
  EXPECT_FALSE(free.gameObject().activeSelf());  // back in its pool
  EXPECT_TRUE(held.gameObject().activeSelf());
  EXPECT_NEAR(held.transform().position().x, -1.5f, 1e-4f);
  EXPECT_EQ(Count(ResourceType::StarFruit), 0);
}

TEST_F(ResourceCollectorTest, AShortPendingListIsSizedToAllKindsAtCreation) {
  // Added before the load, because the list is sized when the collector is created. Each kind
  // needs its own entry to count arrivals in.
  extra.push_back(ParseJson(R"({"name": "Pocket", "components": [{"type": "ResourceCollector", "spawnCollectibleText": [0, 0]}]})",
                            "pocket.json"));
  Load(false);
  auto& pocket = *Object("Pocket").GetComponent<ResourceCollector>();
  EXPECT_EQ(pocket.spawnCollectibleText.size(), ResourceCollector::kKinds);
  pocket.OnCollectCollectible(Spawn(ResourceType::PurplePotion));
  Seconds(0.55);
  EXPECT_EQ(Count(ResourceType::PurplePotion), 1);
}

// The ledger pays at the throw (5 to 4), while the callback waits for the landing, between 0.6 s
// and 0.75 s later, and runs once.
TEST_F(ResourceCollectorTest, AUnitGivenAwayLeavesTheLedgerAtOnceAndGoesBackWhenItLands) {
  Ledger().ResourceChange(ResourceType::BlueBerry, 5);
  int landed = 0;
  Collector().GiveResource(ResourceType::BlueBerry, {3, 0, 3}, [&] { ++landed; });
  EXPECT_EQ(Count(ResourceType::BlueBerry), 4);
  Collectible* thrown = nullptr;
  // Found while still in flight, since the pointer is needed after landing, when the item is
  // inactive in its pool.
  for (Collectible* c : World::FindObjectsOfType<Collectible>())
    if (c->resourceType == ResourceType::BlueBerry) thrown = c;
  ASSERT_NE(thrown, nullptr);
  Seconds(0.6);
  EXPECT_EQ(landed, 0);
  Seconds(0.15);
  EXPECT_EQ(landed, 1);
  EXPECT_FALSE(thrown->gameObject().activeSelf());
}

}  // namespace
}  // namespace game

// Requests: their goods and sizes, serving only with stock and room, the payment into the coin
// storage and its timing, and room kept for payments still on their way.
#include <set>

#include "engine/core/Random.h"
#include "game/resources/Coin.h"
#include "game/shop/ShopFixture.h"
#include "support/AllocationCounter.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class ShopQueueTest : public camp::test::ShopTest {
 protected:
  void Customize(Json& scene) override { Remove(scene, "House"); }
  /// The quantities the next requests on queues 1 and 2 will draw after InitState(seed).
  static std::pair<int, int> Draws(std::uint32_t seed) {
    Random::InitState(seed);
    int q[2];
    for (int& quantity : q) {
      Random::Range(0, 1);            // the good
      quantity = Random::Range(2, 5);  // the quantity
      Random::Range(0.1f, 0.5f);      // the retry interval
    }
    return {q[0], q[1]};
  }
  /// A seed whose first request asks for `quantity` (and the second for `second`, when given).
  static std::uint32_t SeedFor(int quantity, int second = 0) {
    for (std::uint32_t seed = 1; seed < 10000; ++seed) {
      auto [a, b] = Draws(seed);
      if (a == quantity && (second == 0 || b == second)) return seed;
    }
    ADD_FAILURE() << "no seed draws " << quantity;
    return 1;
  }
  static bool PanelShown() { return Queue(1).requestCanvas->enabled(); }
};

TEST_F(ShopQueueTest, RequestsAskForTwoToFourUnitsOfAnUnlockedGood) {
  std::set<int> sizes;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    Random::InitState(seed);
    Queue(1).GetCustomerRequest(nullptr);
    sizes.insert(Queue(1).RequestedQuantity());
    EXPECT_EQ(Queue(1).RequestedResourceType(), ResourceType::Wood);  // the only good unlocked
  }
  EXPECT_EQ(sizes, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(Queue(1).CoinValue(), 5);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Queue(1).requestCount->text, std::to_string(Queue(1).RequestedQuantity()));
}

TEST_F(ShopQueueTest, ARequestWaitsForStockAndIsServedWithinOneRetryOnceItIsThere) {
  Random::InitState(SeedFor(3));
  Good(0).currentCount = 2;
  int done = 0;
  Queue(1).GetCustomerRequest([&] { ++done; });
  Seconds(4);
  EXPECT_EQ(Queue(1).ServedCount(), 0);
  EXPECT_EQ(Good(0).currentCount, 2);
  Good(0).currentCount = 3;
  Seconds(0.51);
  EXPECT_EQ(Queue(1).ServedCount(), 1);
  EXPECT_EQ(Good(0).currentCount, 0);
  EXPECT_EQ(Label("WoodLabel"), "0/10");
  Seconds(1.0);
  EXPECT_EQ(done, 1);
}

TEST_F(ShopQueueTest, ARequestWaitsWhileTheStorageHasNoRoomAndShowsItsFullMarker) {
  Random::InitState(SeedFor(3));
  Good(0).currentCount = 10;
  Coins().maxCapacity = 2;
  Queue(1).GetCustomerRequest(nullptr);
  Seconds(3);
  EXPECT_EQ(Queue(1).ServedCount(), 0);
  EXPECT_TRUE(Coins().maxAlert->activeSelf());
  Coins().maxCapacity = 27;
  Seconds(0.51);
  EXPECT_EQ(Queue(1).ServedCount(), 1);
  EXPECT_FALSE(Coins().maxAlert->activeSelf());
}

TEST_F(ShopQueueTest, AServedRequestTakesItsUnitsThenPaysOneCoinPerUnitASecondLater) {
  Random::InitState(SeedFor(4));
  Good(0).currentCount = 6;
  int done = 0;
  Queue(1).GetCustomerRequest([&] { ++done; });
  Seconds(0.9);
  EXPECT_EQ(Good(0).currentCount, 6);  // the first check comes after 1 s
  while (Queue(1).ServedCount() == 0) Frames(1);
  EXPECT_EQ(Good(0).currentCount, 2);
  EXPECT_EQ(Coins().StoredCount(), 0);
  Seconds(0.98);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Coins().StoredCount(), 0);
  Seconds(0.04);  // one second after serving: the customer goes and the first coin comes
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Coins().StoredCount(), 1);
  EXPECT_EQ(Queue(1).ring->fillAmount(), 0);
  Seconds(0.35);
  EXPECT_EQ(Coins().StoredCount(), 4);
  for (Transform* item : Coins().flexGrid->children())
    if (Coin* coin = item->gameObject().GetComponent<Coin>()) {
      EXPECT_EQ(coin->coinValue, 5);
    }
  Seconds(0.5);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Queue(1).UndeliveredCoins(), 0);
}

// Once a queue has served one request, the next (asking, serving, the ring, every coin of the
// payment) allocates nothing: payments run in the queue's own routine.
TEST_F(ShopQueueTest, ALaterRequestAllocatesNothingFromAskingToItsLastCoin) {
  Good(0).currentCount = 10;
  auto serve = [] {
    const int served = Queue(1).ServedCount();
    Queue(1).GetCustomerRequest(nullptr);
    while (Queue(1).ServedCount() == served) Frames(1);
    Seconds(2);
  };
  serve();
  const int stored = Coins().StoredCount();
  const long long before = camp::heap::Allocations();
  serve();
  EXPECT_EQ(camp::heap::Allocations() - before, 0);
  EXPECT_GE(Coins().StoredCount(), stored + ShopQueue::kMinQuantity);
  EXPECT_EQ(Queue(1).UndeliveredCoins(), 0);
}

// Two queues served within the second before their coins arrive must not overfill the storage.
TEST_F(ShopQueueTest, PaymentsOnTheirWayCountAgainstTheStoragesRoom) {
  Random::InitState(SeedFor(3, 3));
  Good(0).currentCount = 10;
  Coins().maxCapacity = 5;
  Queue(1).GetCustomerRequest(nullptr);
  Queue(2).GetCustomerRequest(nullptr);
  int most = 0;
  for (int f = 0; f < 60 * 6; ++f) {
    Frames(1);
    most = std::max(most, Coins().StoredCount());
  }
  EXPECT_LE(most, 5);
  EXPECT_EQ(Queue(1).ServedCount() + Queue(2).ServedCount(), 1);
  EXPECT_EQ(Good(0).currentCount, 7);
}

TEST_F(ShopQueueTest, ACounterWithoutGoodsOrAQueueWithoutCounterLogsAndAsksNothing) {
  camp::test::LogCapture log;
  Good(0).isUnlocked = false;
  Queue(1).GetCustomerRequest(nullptr);
  EXPECT_TRUE(log.Contains("Trying to get random element but there is no element at all"));
  Queue(2).sellArea = nullptr;
  Queue(2).GetCustomerRequest(nullptr);
  EXPECT_TRUE(log.Contains("no sellArea"));
  EXPECT_EQ(Queue(1).RequestCount() + Queue(2).RequestCount(), 0);
  EXPECT_FALSE(PanelShown());
}

}  // namespace
}  // namespace game

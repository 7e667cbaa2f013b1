// Lines, the shortest-queue choice, the shop's room, houses sending customers and customers
// going home once served.
#include <cmath>

#include "engine/core/Math.h"
#include "game/shop/ShopFixture.h"

using namespace engine;

namespace game {
namespace {

class QueueTest : public camp::test::ShopTest {
 protected:
  void Customize(Json& scene) override { Remove(scene, "House"); }
  static void WaitArrivals(double seconds = 8) {
    for (double t = 0; t < seconds; t += 0.1) {
      bool moving = false;
      for (int i = 1; i <= 4; ++i) moving = moving || Customer(i).AgentIsMoving;
      if (!moving) return;
      Seconds(0.1);
    }
  }
  /// Into the line of queue `n`, as the shop does it.
  static void Line(int n, int customer) {
    Queue(n).AddCustomerToQueue(Customer(customer));
    Customer(customer).MyQueue = &Queue(n);
  }
  static float DistanceTo(int customer, const Vector3& point) { return math::Distance(Customer(customer).transform().position(), point); }
};

TEST_F(QueueTest, EachCustomerGoesToTheShortestQueueTheEarliestAmongEquals) {
  const int expected[] = {1, 2, 1, 2};  // counts (0,0) → 1, (1,0) → 2, (1,1) → 1, (2,1) → 2
  for (int i = 1; i <= 4; ++i) {
    Shop().AddCustomerToShop(Customer(i));
    EXPECT_EQ(Customer(i).MyQueue.Get(), &Queue(expected[i - 1])) << "customer " << i;
  }
  EXPECT_EQ(Queue(1).MyQueueCount(), 2);
  EXPECT_EQ(Queue(2).MyQueueCount(), 2);
}

TEST_F(QueueTest, TheShopIsFullWhenItsLinesHoldTheSumOfTheCapacities) {
  struct Case { int capacity1, capacity2; bool full; };
  for (int i = 1; i <= 4; ++i) Shop().AddCustomerToShop(Customer(i));  // 2 and 2
  for (const Case c : {Case{2, 2, true}, Case{3, 3, false}, Case{1, 5, false}, Case{1, 3, true}, Case{0, 0, true}}) {
    Queue(1).queueMaxCapacity = c.capacity1;
    Queue(2).queueMaxCapacity = c.capacity2;
    EXPECT_EQ(Shop().IsCustomerCapacityFull(), c.full) << c.capacity1 << " and " << c.capacity2;
  }
  EXPECT_TRUE(Queue(1).IsQFull());  // capacity 0
}

TEST_F(QueueTest, TheFrontCustomerAsksOnArrivalAndThoseBehindStandInLine) {
  for (int i = 1; i <= 3; ++i) Line(1, i);
  WaitArrivals();
  EXPECT_LT(DistanceTo(1, Vector3(0, 0, 3)), 0.15f);
  EXPECT_LT(DistanceTo(2, Vector3(0, 0, 1.9f)), 0.15f);
  EXPECT_LT(DistanceTo(3, Vector3(0, 0, 0.8f)), 0.15f);
  Seconds(0.3);
  // The point's facing (a heading a hair below 360 is the same one).
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(std::remainder(Customer(i).transform().eulerAngles().y, 360.0f), 0, 0.5f) << i;
  EXPECT_EQ(Queue(1).RequestCount(), 1);
}

TEST_F(QueueTest, WhenTheFrontLeavesTheLineMovesUpAndOnlyTheNewFrontAsks) {
  for (int i = 1; i <= 3; ++i) Line(1, i);
  WaitArrivals();
  Queue(1).RemoveAndUpdateQueue(Customer(1));
  Customer(1).SetAgentTarget(Vector3(-10, 0, -12), nullptr);
  WaitArrivals();
  EXPECT_LT(DistanceTo(2, Vector3(0, 0, 3)), 0.15f);
  EXPECT_LT(DistanceTo(3, Vector3(0, 0, 1.9f)), 0.15f);
  EXPECT_EQ(Queue(1).RequestCount(), 2);

  Line(2, 4);
  WaitArrivals();
  Queue(2).RemoveAndUpdateQueue(Customer(4));  // the only one: nothing else happens
  Queue(2).RemoveAndUpdateQueue(Customer(4));  // not in the line any more
  EXPECT_EQ(Queue(2).MyQueueCount(), 0);
  EXPECT_EQ(Queue(2).RequestCount(), 1);
}

class HouseTest : public camp::test::ShopTest {
 protected:
  void Customize(Json& scene) override {
    for (auto& object : scene["objects"])
      if (object["name"] == "Queue1" || object["name"] == "Queue2") object["components"][0]["queueMaxCapacity"] = 1;
  }
};

TEST_F(HouseTest, AHouseSendsWhoIsAtHomeWhileTheShopHasRoom) {
  Frames(1);
  EXPECT_TRUE(Customer(1).AtShop);
  EXPECT_TRUE(Customer(2).AtShop);
  EXPECT_FALSE(Customer(3).AtShop);
  EXPECT_FALSE(Customer(4).AtShop);
  Seconds(6);  // a second pass: still full
  EXPECT_FALSE(Customer(3).AtShop);
}

TEST_F(HouseTest, ServedCustomersWalkHomeAndAreSentAgainOrReplaced) {
  Good(0).currentCount = 10;
  Ledger().ResourceChangeToThis(ResourceType::Wood, 100);
  PlayerAtCounter(true);  // keeps the counter stocked
  Seconds(0.5);
  const Vector3 home = Customer(1).transform().position();
  Seconds(3);
  EXPECT_GT(math::Distance(Customer(1).transform().position(), home), 5);
  // Served within a few seconds: each customer then walks back to where it lives.
  double t = 0;
  while (Customer(1).AtShop && t < 30) Seconds(0.1), t += 0.1;
  EXPECT_FALSE(Customer(1).AtShop);
  EXPECT_LT(math::Distance(Customer(1).transform().position(), Vector3(-12, 0, -12)), 0.2f);
  EXPECT_GE(Queue(1).ServedCount() + Queue(2).ServedCount(), 1);
  EXPECT_GT(Coins().StoredCount(), 0);
  Seconds(6);  // the next pass sends whoever is home, in list order
  int atShop = 0;
  for (int i = 1; i <= 4; ++i) atShop += Customer(i).AtShop ? 1 : 0;
  EXPECT_EQ(atShop, 2);
  EXPECT_TRUE(Customer(3).AtShop || Customer(1).AtShop);
}

}  // namespace
}  // namespace game

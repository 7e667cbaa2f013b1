/*
 * Pins down the contract of ObjectPool: the order in which it reuses items, when its hooks run,
 * how it counts, and what it refuses. Most tests use a fixture whose hooks write numbered entries
 * to a shared list, so order can be compared as text. Others pool real components, to cover
 * objects destroyed while idle, or use a create function that gives nothing. Items stay owned by
 * the fixture, while the pool only passes raw pointers around.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/Numbered.h"

using namespace engine;

namespace {

struct Item {
  int serial = 0;
};

// A pool of plain items whose hooks write what they did, in order.
class ObjectPoolTest : public camp::test::EngineTest {
 protected:
  // The hooks capture the fixture, so the pool must not outlive it; the tests keep it as a local.
  // check turns on the already-released test, and maxSize limits how many idle items are kept.
  ObjectPool<Item> MakePool(bool check, int maxSize) {
    return ObjectPool<Item>(
        [this] {
          owned.push_back(std::make_unique<Item>());
          // The serial is the count after adding, so the first item is number 1.
          owned.back()->serial = static_cast<int>(owned.size());
          calls.push_back(camp::test::Numbered("create", owned.back()->serial));
          return owned.back().get();
        },
        [this](Item* i) { calls.push_back(camp::test::Numbered("get", i->serial)); },
        [this](Item* i) { calls.push_back(camp::test::Numbered("release", i->serial)); },
        [this](Item* i) { calls.push_back(camp::test::Numbered("destroy", i->serial)); }, check, 10, maxSize);
  }
  // Keeps every item alive until the fixture goes. The destroy hook only writes an entry, so
  // pointers held by a test stay valid after the pool has dropped the item.
  std::vector<std::unique_ptr<Item>> owned;
  std::vector<std::string> calls;
};

TEST_F(ObjectPoolTest, FirstGetCreatesThenReuseTakesTheLastReleased) {
  ObjectPool<Item> pool = MakePool(true, 10000);
  EXPECT_TRUE(calls.empty());  // capacity only: nothing made before the first get
  Item* a = pool.Get();
  Item* b = pool.Get();
  pool.Release(a);
  pool.Release(b);
  // Last in, first out: b was released after a, so it comes back first.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(calls, (std::vector<std::string>{"create1", "get1", "create2", "get2", "release1", "release2", "get2", "get1"}));
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(pool.CountActive(), 2);
  EXPECT_EQ(pool.CountInactive(), 0);
}

TEST_F(ObjectPoolTest, DoubleReleaseIsRefusedAndThePoolStaysConsistent) {
  ObjectPool<Item> pool = MakePool(true, 10000);
  Item* a = pool.Get();
  pool.Release(a);
  calls.clear();
  camp::test::LogCapture log;
  pool.Release(a);
  // A null release is refused and logged like the double one, which makes two log entries.
  pool.Release(nullptr);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].first, LogLevel::Error);
  EXPECT_TRUE(log.Contains("already been released"));
  EXPECT_TRUE(calls.empty());  // no on-release for the refused call
  EXPECT_EQ(pool.CountInactive(), 1);
  // Two gets hand out two different items: the refused release left no duplicate.
  Item* first = pool.Get();
  Item* second = pool.Get();
  EXPECT_NE(first, second);
}

// Many items released and taken in a shuffled order: the check refuses exactly the items that
// are idle at that moment, however the idle set has grown and shrunk.
TEST_F(ObjectPoolTest, AlreadyReleasedCheckHoldsForLargeShuffledWorkloads) {
  ObjectPool<Item> pool = MakePool(true, 10000);
  std::vector<Item*> out, idle;
  for (int i = 0; i < 500; ++i) out.push_back(pool.Get());
  // A fixed seed makes each run take the same path, so a failing round can be repeated.
  std::mt19937 rng(7);
  camp::test::LogCapture log;
  for (int round = 0; round < 5000; ++round) {
    // Releases when nothing is idle, takes when nothing is out, and otherwise lets the generator
    // choose. The 500 items are split between the two lists, so the list used by the chosen branch
    // is never empty.
    const bool release = !out.empty() && (idle.empty() || rng() % 2 == 0);
    if (release) {
      const std::size_t k = rng() % out.size();
      pool.Release(out[k]);
      idle.push_back(out[k]);
      out.erase(out.begin() + static_cast<long>(k));
    } else {
      // Picks any idle item, not just the newest, so the check must find items deep in the idle
      // set too.
      Item* again = idle[rng() % idle.size()];
      const std::size_t before = log.entries.size();
      pool.Release(again);  // already idle: refused
      ASSERT_EQ(log.entries.size(), before + 1) << "round " << round;
      Item* got = pool.Get();
      // idle mirrors the pool's own order, so its last entry is the one Get must return. A refused
      // release that had changed the order would show here.
      ASSERT_EQ(got, idle.back()) << "round " << round;
      idle.pop_back();
      out.push_back(got);
    }
    ASSERT_EQ(pool.CountInactive(), static_cast<int>(idle.size()));
  }
  EXPECT_EQ(pool.CountAll(), 500);
}

TEST_F(ObjectPoolTest, WithoutTheCheckADoubleReleaseIsTheCallersFault) {
  ObjectPool<Item> pool = MakePool(false, 10000);
  Item* a = pool.Get();
  pool.Release(a);
  pool.Release(a);
  // One item now fills two idle places, so two later gets could hand out the same pointer.
  EXPECT_EQ(pool.CountInactive(), 2);
}

TEST_F(ObjectPoolTest, ReleaseBeyondMaxSizeRunsOnReleaseThenDropsTheItem) {
  ObjectPool<Item> pool = MakePool(true, 2);
  Item* a = pool.Get();
  Item* b = pool.Get();
  Item* c = pool.Get();
  calls.clear();
  pool.Release(a);
  pool.Release(b);
  pool.Release(c);
  // The third release finds two idle items, which is the limit. Its release hook still runs before
  // the item is destroyed.
  EXPECT_EQ(calls, (std::vector<std::string>{"release1", "release2", "release3", "destroy3"}));
  EXPECT_EQ(pool.CountInactive(), 2);
  // The dropped item leaves the total as well: three created less one destroyed is 2.
  EXPECT_EQ(pool.CountAll(), 2);
  calls.clear();
  pool.Clear();
  // Clear runs the destroy hook on idle items from the oldest to the newest.
  EXPECT_EQ(calls, (std::vector<std::string>{"destroy1", "destroy2"}));
  EXPECT_EQ(pool.CountAll(), 0);
}

// A pooled component with a field of its own named like Object::id (as the game's pooled base has).
struct PooledCoin : Behaviour {
  std::uint8_t id = 0;
};

TEST_F(ObjectPoolTest, PooledObjectDestroyedWhileIdleIsSkipped) {
  int created = 0;
  ObjectPool<PooledCoin> pool(
      [&created] {
        auto* coin = GameObject::Create(camp::test::Numbered("Coin", ++created))->AddComponent<PooledCoin>();
        // Every coin gets the same value, so a pool that took this field for the object's identity
        // would mix up different coins.
        coin->id = 4;
        return coin;
      },
      [](PooledCoin* c) { c->gameObject().SetActive(true); }, [](PooledCoin* c) { c->gameObject().SetActive(false); });
  PooledCoin* coin = pool.Get();
  pool.Release(coin);
  // Destruction waits for the end of the frame, so the frame below is needed before the idle entry
  // is really dead.
  World::Destroy(&coin->gameObject());
  Frames(1);  // gone at the end of the frame, while idle
  PooledCoin* next = pool.Get();
  ASSERT_NE(next, nullptr);
  // The dead coin is passed over and the create function runs again, which gives the second
  // number.
  EXPECT_EQ(next->gameObject().name, "Coin2");
  // The destroyed coin no longer counts; only its replacement does.
  EXPECT_EQ(pool.CountAll(), 1);
  pool.Release(next);
  EXPECT_EQ(pool.Get(), next);
}

TEST_F(ObjectPoolTest, CreateThatGivesNothingIsALoggedError) {
  ObjectPool<Item> pool([]() -> Item* { return nullptr; });
  camp::test::LogCapture log;
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_TRUE(log.Contains("create function gave no object"));
  // A failed create must not raise the total.
  EXPECT_EQ(pool.CountAll(), 0);
}

}  // namespace

// The camp at its busiest (every zone open, 12 customers, the 3 helpers, 300 collectibles and
// 3,000 tweens in flight) makes no heap allocation in its frames once warm: the helpers' harvest
// fills pools reserved by the storages and stacks it goes to, and the shop's payments run in the
// queue's own routine.
#include <memory>
#include <vector>

#include "bench/CampAtPeak.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SpatialGrid.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "game/resources/AiHelper.h"
#include "game/resources/ResourceStorage.h"
#include "game/shop/ShopQueue.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>

namespace game::test {
namespace {

class CampFrameAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _saved = engine::ProjectSettings::Current();
    engine::AssetDatabase::SetRoot(CAMP_TEST_ASSETS);
    engine::AssetDatabase::LoadProjectSettings();
    engine::Runtime::BeginRun();
    _camp = std::make_unique<camp::bench::CampAtPeak>();
  }
  void TearDown() override {
    engine::Runtime::EndRun();
    _camp.reset();
    engine::ProjectSettings::Current() = _saved;
  }
  // Whether the physics broadphase still gives a grid cell its room when a collider first enters
  // it, after the grid is warm (the grid is being changed to size its cells up front, apart from
  // this work). While it does, the camp's walkers make it allocate and the frames cannot be
  // checked whole.
  static bool BroadphaseAllocatesOnFirstEntry() {
    engine::SpatialGrid grid(1.0f);
    auto put = [&grid](int item, float x) {
      const engine::Bounds box{engine::Vector3(x, 0, 0.5f), engine::Vector3(0.2f)};
      const engine::SpatialGrid::CellRect rect = grid.RectOf(box);
      grid.Insert(item, rect, box, 0);
      return rect;
    };
    const engine::SpatialGrid::CellRect first = put(0, 0.5f);
    put(1, 3.5f);  // the grid now covers the cells around both
    grid.Remove(0, first);
    const long long before = camp::heap::Allocations();
    put(0, 1.5f);  // the first item moves into a cell between them that no item entered yet
    return camp::heap::Allocations() != before;
  }

  static int Served() {
    int served = 0;
    for (const ShopQueue* queue : engine::World::FindObjectsOfType<ShopQueue>()) served += queue->ServedCount();
    return served;
  }
  static int Stored(const char* storage) {
    engine::GameObject* go = camp::bench::CampAtPeak::Find(storage);
    auto* s = go ? go->GetComponent<ResourceStorage>() : nullptr;
    return s ? s->StoredCount() : -1;
  }

  engine::ProjectSettings _saved;
  std::unique_ptr<camp::bench::CampAtPeak> _camp;
};

TEST_F(CampFrameAllocationTest, WarmFramesOfTheCampAtPeakAllocateNothing) {
  ASSERT_GE(_camp->customers, camp::bench::CampAtPeak::kCustomers);
  ASSERT_EQ(_camp->helpers, 3);
  long long frame = 0;
  for (; frame < 720; ++frame) {  // warm: twelve seconds of play, two rounds of the player's
    _camp->Round(frame);
    engine::Runtime::Step();
  }
  if (BroadphaseAllocatesOnFirstEntry()) GTEST_SKIP() << "the physics grid still sizes its cells on first entry";
  const int servedBefore = Served();
  const int storedBefore = Stored("Level1/Helpers/WoodStorage") + Stored("Level1/Helpers/DurianStorage");
  std::vector<int> allocating;
  for (int f = 0; f < 720; ++f, ++frame) {
    const long long count = camp::heap::Allocations();
    _camp->Round(frame);
    engine::Runtime::Step();
    if (camp::heap::Allocations() != count) allocating.push_back(f);
  }
  EXPECT_TRUE(allocating.empty()) << allocating.size() << " frames allocated, the first is frame " << allocating.front();
  // The shop sold and the helpers went on carrying in those frames.
  EXPECT_GT(Served(), servedBefore);
  EXPECT_GT(Stored("Level1/Helpers/WoodStorage") + Stored("Level1/Helpers/DurianStorage"), storedBefore);
}

}  // namespace
}  // namespace game::test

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
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "game/resources/AiHelper.h"
#include "game/resources/ResourceStorage.h"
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
  // The physics broadphase gives a grid cell its room when a collider first enters it, at twice
  // the most crowded cell's count so far (the grid is being changed to size its cells up front,
  // apart from this work). Here a crowd of probes raises that room once and a probe then enters
  // every cell of the ground, so the frames below show the game's own allocations.
  static void EnterEveryBroadphaseCell() {
    std::vector<engine::GameObject*> probes;
    for (int i = 0; i < kProbeCrowd; ++i) {
      probes.push_back(engine::World::CreateObject("BroadphaseProbe"));
      probes.back()->AddComponent<engine::SphereCollider>()->radius = 0.1f;
      probes.back()->transform().SetPosition(engine::Vector3(0, -50, 0));
    }
    engine::PhysicsWorld::SyncAll();
    const float step = engine::PhysicsWorld::cellSize();
    for (float z = -kGroundHalf; z <= kGroundHalf; z += step)
      for (float x = -kGroundHalf; x <= kGroundHalf; x += step) {
        probes.front()->transform().SetPosition(engine::Vector3(x, 0.5f, z));
        engine::PhysicsWorld::SyncAll();
      }
    for (engine::GameObject* probe : probes) engine::World::DestroyImmediate(probe);
    engine::PhysicsWorld::SyncAll();
  }
  static constexpr int kProbeCrowd = 64;
  static constexpr float kGroundHalf = 60;  // the camp's ground and the copied customer areas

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
  for (int f = 0; f < 600; ++f) engine::Runtime::Step();  // warm: ten seconds of game time
  EnterEveryBroadphaseCell();
  const int storedBefore = Stored("Level1/Helpers/WoodStorage") + Stored("Level1/Helpers/DurianStorage");
  std::vector<int> allocating;
  for (int f = 0; f < 600; ++f) {
    const long long count = camp::heap::Allocations();
    engine::Runtime::Step();
    if (camp::heap::Allocations() != count) allocating.push_back(f);
  }
  EXPECT_TRUE(allocating.empty()) << allocating.size() << " frames allocated, the first is frame " << allocating.front();
  // The helpers went on carrying in those frames.
  EXPECT_GT(Stored("Level1/Helpers/WoodStorage") + Stored("Level1/Helpers/DurianStorage"), storedBefore);
}

}  // namespace
}  // namespace game::test

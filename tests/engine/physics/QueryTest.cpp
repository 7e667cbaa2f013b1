#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"
#include "PhysicsTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"
#include "support/Numbered.h"

using namespace engine;
using camp::test::Box;
using camp::test::Sphere;

namespace {

std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> out;
  for (Collider* c : found) out.push_back(c->gameObject().name);
  return out;
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const RaycastHit& h : hits) out.push_back(h.collider->gameObject().name);
  return out;
}

class QueryTest : public camp::test::EngineTest {};

TEST_F(QueryTest, OverlapListsCollidersInRegistrationOrderTriggersIncluded) {
  // Registered far-to-near and spread over several broadphase cells: the order is registration.
  Sphere("C", {3, 0, 3}, 0.5f);
  Box("B", {-3, 0, 0.5f}, Vector3(1))->isTrigger = true;
  Sphere("A", {0, 0, 0}, 0.5f);
  Sphere("Far", {9, 0, 0}, 0.5f);
  const std::vector<std::string> expected{"C", "B", "A"};
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.5f)), expected);
  Frames(3);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.5f)), expected);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.5f, {Physics::AllLayers}, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"C", "A"}));
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.5f)), (std::vector<std::string>{"C", "A"}));
}

TEST_F(QueryTest, OverlapSkipsDisabledInactiveAndMaskedColliders) {
  Sphere("Disabled", {0, 0, 0}, 1)->SetEnabled(false);
  Sphere("Inactive", {0, 0, 0}, 1)->gameObject().SetActive(false);
  GameObject* parent = GameObject::Create("Parent");
  Collider* child = Sphere("Child", {0, 0, 0}, 1);
  child->transform().SetParent(&parent->transform());
  parent->SetActive(false);
  Sphere("Layer9", {0, 0, 0}, 1, 9);
  Sphere("Layer0", {0, 0, 0}, 1, 0);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"Layer9", "Layer0"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, {1u << 9})), (std::vector<std::string>{"Layer9"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1, {0}).empty());
  // The layer is read when the query runs: an object moved to another layer leaves the search.
  GameObject::Find("Layer9")->layer = 0;
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1, {1u << 9}).empty());
  parent->SetActive(true);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"Child", "Layer9", "Layer0"}));
}

TEST_F(QueryTest, CheckSphereAgreesWithTheOverlapListWhenEarlierCollidersAreLeftOut) {
  // The yes-or-no answer stops at the first kept collider: the ones met before it (disabled, on
  // another layer, a trigger) must be passed over, not taken as the answer either way.
  Sphere("Disabled", {0, 0, 0}, 1)->SetEnabled(false);
  Sphere("Trigger", {0, 0, 0}, 1, 3)->isTrigger = true;
  Sphere("Layer9", {0, 0, 0}, 1, 9);
  Sphere("Layer3", {0.5f, 0, 0}, 1, 3);
  struct Case {
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
  };
  const Case cases[] = {{Physics::AllLayers, QueryTriggerInteraction::UseGlobal},
                        {1u << 3, QueryTriggerInteraction::Ignore},
                        {1u << 3, QueryTriggerInteraction::Collide},
                        {1u << 9, QueryTriggerInteraction::Ignore},
                        {1u << 5, QueryTriggerInteraction::Collide},
                        {0, QueryTriggerInteraction::Collide}};
  for (const Vector3& at : {Vector3(0, 0, 0), Vector3(1.8f, 0, 0), Vector3(5, 0, 0)})
    for (const Case& c : cases)
      EXPECT_EQ(Physics::CheckSphere(at, 0.2f, {c.mask}, c.triggers),
                !Physics::OverlapSphere(at, 0.2f, {c.mask}, c.triggers).empty())
          << "at x " << at.x << ", mask " << c.mask;
  GameObject::Find("Layer3")->SetActive(false);
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.2f, {1u << 3}, QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.2f, {1u << 3}, QueryTriggerInteraction::Collide));
}

TEST_F(QueryTest, NegativeOrInvalidRadiusFindsNothing) {
  Sphere("A", {0, 0, 0}, 1);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -0.1f).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, std::nanf("")).empty());
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, -1));
  EXPECT_TRUE(Physics::SphereCastAll({0, 0, -5}, -1, {0, 0, 1}, 10).empty());
  EXPECT_TRUE(Physics::SphereCastAll({0, 0, -5}, 0.5f, {0, 0, 1}, -1).empty());
  // Radius 0 is a point test.
  EXPECT_EQ(Physics::OverlapSphere({0, 0.9f, 0}, 0).size(), 1u);
}

TEST_F(QueryTest, QueriesSeeMovesRotationScaleAndParentsAtOnce) {
  Collider* box = Box("Box", {0, 0, 0}, {4, 1, 1});
  // Rotated 90 degrees about y, the long axis lies along z.
  box->transform().SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 1.9f}, 0.05f));
  EXPECT_FALSE(Physics::CheckSphere({1.9f, 0, 0}, 0.05f));
  // Moving the parent moves the child's collider before any physics step.
  GameObject* parent = GameObject::Create("Parent");
  box->transform().SetParent(&parent->transform());
  parent->transform().SetPosition({20, 0, 0});
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 1.9f}, 0.05f));
  EXPECT_TRUE(Physics::CheckSphere({20, 0, 1.9f}, 0.05f));
  // Scale: a sphere of radius 0.5 scaled by 3 reaches 1.5.
  Collider* sphere = Sphere("Sphere", {-20, 0, 0}, 0.5f);
  sphere->transform().SetLocalScale({1, 3, 1});
  EXPECT_TRUE(Physics::CheckSphere({-20, 0, 1.45f}, 0.01f));
  EXPECT_FALSE(Physics::CheckSphere({-20, 0, 1.6f}, 0.01f));
}

// Between hierarchy changes a query refreshes only the colliders at or below what moved: each of
// them must still follow, two colliders on one object and deep children included, also after a
// moved object was destroyed before the query and after one of two colliders left its object.
TEST_F(QueryTest, QueriesFollowEveryColliderBelowWhatMovedSinceTheLastQuery) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid");
  mid->transform().SetParent(&root->transform());
  Collider* pair = Box("Pair", {0, 0, 0}, {1, 1, 1});
  pair->transform().SetParent(&mid->transform());
  auto* second = pair->gameObject().AddComponent<SphereCollider>();
  second->SetCenter({0, 0, 3});
  second->SetRadius(0.5f);
  Collider* still = Sphere("Still", {-10, 0, 0}, 0.5f);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));  // synced; no hierarchy change after this
  root->transform().SetPosition({10, 0, 0});
  GameObject* gone = GameObject::Create("Gone");
  gone->transform().SetPosition({1, 1, 1});  // listed as moved, then destroyed before the query
  World::DestroyImmediate(gone);
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 0}, 0.1f)), (std::vector<std::string>{"Pair"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 3}, 0.1f)), (std::vector<std::string>{"Pair"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({-10, 0, 0}, 0.1f)), (std::vector<std::string>{"Still"}));
  // The box leaves; the sphere on the same object still follows its parent's moves.
  Destroy(pair->gameObject().GetComponent<BoxCollider>());
  Frames(1);
  mid->transform().SetLocalPosition({0, 0, 5});
  EXPECT_FALSE(Physics::CheckSphere({10, 0, 0}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({10, 0, 3}, 0.1f));
  EXPECT_TRUE(Physics::CheckSphere({10, 0, 8}, 0.1f));
  still->transform().SetPosition({-20, 0, 0});
  EXPECT_TRUE(Physics::CheckSphere({-20, 0, 0}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({-10, 0, 0}, 0.1f));
}

// Exact sphere tests against each shape, near the surface on both sides.
TEST_F(QueryTest, OverlapIsExactForEachShape) {
  Box("Box", {0, 0, 0}, {2, 2, 2});
  auto* capsule = camp::test::Spawn<CapsuleCollider>("Capsule", {10, 0, 0});
  capsule->SetRadius(0.5f);
  capsule->SetHeight(3);
  capsule->SetDirection(2);  // along z: segment from z -1 to 1
  Sphere("Sphere", {20, 0, 0}, 1);
  struct Case {
    Vector3 centre;
    float radius;
    bool hit;
  };
  const Case cases[] = {
      {{1.5f, 0, 0}, 0.49f, false}, {{1.5f, 0, 0}, 0.51f, true},     // box face
      {{1.5f, 1.5f, 0}, 0.70f, false}, {{1.5f, 1.5f, 0}, 0.72f, true},  // box edge: distance 0.707
      {{10, 0, 2.2f}, 0.69f, false}, {{10, 0, 2.2f}, 0.71f, true},      // capsule cap
      {{10, 1.2f, 0}, 0.69f, false}, {{10, 1.2f, 0}, 0.71f, true},      // capsule side
      {{22, 0, 0}, 0.99f, false}, {{22, 0, 0}, 1.01f, true},            // sphere
  };
  for (const Case& c : cases)
    EXPECT_EQ(Physics::CheckSphere(c.centre, c.radius), c.hit) << c.centre.x << "," << c.centre.y << "," << c.centre.z
                                                               << " r " << c.radius;
}

TEST_F(QueryTest, NonAllocFillsTheCallersBufferInOrder) {
  for (int i = 0; i < 5; ++i) Sphere(camp::test::Numbered("S", i), {static_cast<float>(i) * 0.1f, 0, 0}, 0.5f);
  std::array<Collider*, 3> buffer{};
  ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1, buffer), 3);
  EXPECT_EQ(buffer[0]->gameObject().name, "S0");
  EXPECT_EQ(buffer[2]->gameObject().name, "S2");
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({50, 0, 0}, 1, buffer), 0);
}

TEST_F(QueryTest, SphereCastAllReportsEveryHitNearestFirst) {
  // Along +z from z = -10: a box face at z = -0.5, a trigger sphere, a wall behind, one off the path.
  Box("Wall", {0, 0, 8}, {4, 4, 1});
  Sphere("Trigger", {0, 0, 4}, 1)->isTrigger = true;
  Box("Crate", {0, 0, 0}, Vector3(1));
  Sphere("Aside", {5, 0, 0}, 1);
  const std::vector<RaycastHit> hits = Physics::SphereCastAll({0, 0, -10}, 0.5f, {0, 0, 2}, 20);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"Crate", "Trigger", "Wall"}));
  EXPECT_NEAR(hits[0].distance, 9.0f, 1e-3f);  // sphere front reaches z = -0.5
  EXPECT_NEAR(hits[0].point.z, -0.5f, 1e-3f);
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 12.5f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 17.0f, 1e-3f);
  // The distance limit, the mask and triggers.
  EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, -10}, 0.5f, {0, 0, 1}, 10)), (std::vector<std::string>{"Crate"}));
  EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, -10}, 0.5f, {0, 0, 1}, 20, {Physics::AllLayers},
                                         QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Crate", "Wall"}));
  RaycastHit nearest;
  ASSERT_TRUE(Physics::SphereCast({0, 0, -10}, 0.5f, {0, 0, 1}, nearest, 20));
  EXPECT_EQ(nearest.collider->gameObject().name, "Crate");
}

TEST_F(QueryTest, SphereCastStartingInsideHitsAtDistanceZero) {
  Box("Roof", {0, 0, 0}, {10, 1, 10});
  const std::vector<RaycastHit> hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 5);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[0].normal, Vector3(0, 0, -1));
  // A zero direction finds only what overlaps the start.
  EXPECT_EQ(Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 0}, 5).size(), 1u);
  EXPECT_TRUE(Physics::SphereCastAll({0, 5, 0}, 0.5f, {0, 0, 0}, 5).empty());
}

TEST_F(QueryTest, SphereCastMeetsRotatedBoxesAndCapsulesAtTheirSurface) {
  // A box turned 45 degrees about y presents an edge at x = -sqrt(2) towards a cast along +x.
  Box("Diamond", {0, 0, 0}, Vector3(2))->transform().SetEulerAngles({0, 45, 0});
  auto* capsule = camp::test::Spawn<CapsuleCollider>("Pillar", {0, 0, 10});
  capsule->SetRadius(1);
  capsule->SetHeight(4);
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({-10, 0, 0}, 0.25f, {1, 0, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f) - 0.25f, 1e-3f);
  ASSERT_TRUE(Physics::SphereCast({-10, 0.5f, 10}, 0.5f, {1, 0, 0}, hit, 20));  // the side
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  ASSERT_TRUE(Physics::SphereCast({-10, 1.5f, 10}, 0.5f, {1, 0, 0}, hit, 20));  // the cap above y = 1
  EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-3f);
  EXPECT_FALSE(Physics::SphereCast({-10, 3.6f, 10}, 0.5f, {1, 0, 0}, hit, 20));  // over the top cap
}

TEST_F(QueryTest, CollidersLeaveTheWorldWhenDestroyed) {
  Collider* a = Sphere("A", {0, 0, 0}, 1);
  Sphere("B", {0, 0, 0}, 1);
  Destroy(&a->gameObject());
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 2u);  // until the end of the frame
  Frames(1);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"B"}));
  // Destroying only the collider component.
  Destroy(GameObject::Find("B")->GetComponent<Collider>());
  Frames(1);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
}

TEST_F(QueryTest, WideQueriesAndLargeCollidersAreFound) {
  Box("Floor", {0, -0.5f, 0}, {500, 1, 500});
  for (int i = 0; i < 20; ++i) Sphere("S", {static_cast<float>(i) * 10 - 100, 0, 0}, 0.5f);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1000).size(), 21u);
  EXPECT_EQ(Physics::OverlapSphere({240, 0, 240}, 1).size(), 1u);  // the floor's far corner
  Physics::SetBroadphaseCellSize(1);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1000).size(), 21u);
  EXPECT_EQ(Physics::OverlapSphere({-100, 0, 0}, 0.1f).size(), 2u);
  // Far from everything else (past what the grid lays out densely), and moving out of the region.
  Collider* far = Sphere("Far", {1e6f, 0, -1e6f}, 1);
  EXPECT_EQ(Physics::OverlapSphere({1e6f, 0, -1e6f}, 0.5f), std::vector<Collider*>{far});
  Collider* runner = Sphere("Runner", {0, 5, 0}, 0.5f);
  runner->transform().SetPosition({3000, 5, 3000});
  EXPECT_EQ(Physics::OverlapSphere({3000, 5, 3000}, 0.1f), std::vector<Collider*>{runner});
  EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 0.1f).empty());
}

TEST_F(QueryTest, ShapeFieldsSetAfterAddingAreSeenAtOnceLaterEditsAtTheNextStep) {
  Collider* box = Box("Crate", {0, 0, 0}, {6, 1, 1});  // size set after AddComponent
  EXPECT_TRUE(Physics::CheckSphere({2.9f, 0, 0}, 0.05f));
  static_cast<BoxCollider*>(box)->SetSize({1, 1, 1});
  Frames(2);
  EXPECT_FALSE(Physics::CheckSphere({2.9f, 0, 0}, 0.05f));
  static_cast<BoxCollider*>(box)->SetSize({6, 1, 1});
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::CheckSphere({2.9f, 0, 0}, 0.05f));
}

// The overlap search keeps its own copy of each collider's present state and tests the cells'
// box copies; after every kind of change (moves, rotation, objects and parents switched off and on,
// colliders disabled, layers and trigger flags edited) it must find exactly what a plain test of
// every collider's shape finds, at cell sizes from much smaller than the colliders to much larger.
TEST_F(QueryTest, OverlapFindsWhatATestOfEveryShapeFinds) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> place(-12, 12), unit(0, 1);
  GameObject* group = GameObject::Create("Group");
  std::vector<Collider*> all;
  for (int i = 0; i < 160; ++i) {
    const Vector3 at(place(rng), place(rng) * 0.1f, place(rng));
    Collider* c = nullptr;
    switch (i % 4) {
      case 0: c = Sphere("S", at, 0.3f + unit(rng)); break;
      case 1: c = Box("B", at, Vector3(0.5f + unit(rng), 1, 0.5f + 2 * unit(rng))); break;
      case 2: c = Box("R", at, Vector3(1, 1, 2)); break;
      default: {
        auto* capsule = camp::test::Spawn<CapsuleCollider>("C", at);
        capsule->SetRadius(0.2f + 0.5f * unit(rng));
        capsule->SetHeight(1 + 3 * unit(rng));
        capsule->SetDirection(static_cast<int>(rng() % 3));
        c = capsule;
      }
    }
    if (i % 4 == 2) c->transform().SetEulerAngles({0, 30, 0});  // rotated: the exact test reads the entry
    if (i % 7 == 0) c->transform().SetParent(&group->transform());
    all.push_back(c);
  }
  auto expected = [&](const Vector3& q, float r, LayerMask mask, bool triggers) {
    std::vector<Collider*> out;
    for (Collider* c : all)
      if (c->enabled() && c->gameObject().activeInHierarchy() && mask.Contains(c->gameObject().layer) &&
          (triggers || !c->isTrigger) && shapes::OverlapsSphere(c->worldShape(), q, r))
        out.push_back(c);
    return out;
  };
  for (const float cell : {0.5f, 1.0f, 2.5f, 4.0f, 16.0f}) {
    SCOPED_TRACE(cell);
    Physics::SetBroadphaseCellSize(cell);
    for (int round = 0; round < 30; ++round) {
      for (int k = 0; k < 6; ++k) {
        Collider* c = all[static_cast<std::size_t>(rng() % all.size())];
        switch (rng() % 6) {
          case 0: c->transform().SetPosition({place(rng), 0, place(rng)}); break;
          case 1: c->gameObject().SetActive(!c->gameObject().activeSelf()); break;
          case 2: c->SetEnabled(!c->enabled()); break;
          case 3: c->gameObject().layer = static_cast<int>(rng() % 3); break;
          case 4: c->isTrigger = !c->isTrigger; break;
          default: group->SetActive(!group->activeSelf()); break;
        }
      }
      for (int k = 0; k < 20; ++k) {
        const Vector3 q(place(rng), 0, place(rng));
        const float r = k == 0 ? 0.0f : 0.2f + 3 * unit(rng);
        ASSERT_EQ(Physics::OverlapSphere(q, r), expected(q, r, {Physics::AllLayers}, true));
        ASSERT_EQ(Physics::OverlapSphere(q, r, {0b101}, QueryTriggerInteraction::Ignore), expected(q, r, {0b101}, false));
      }
    }
  }
}

// A warm world's queries allocate nothing, however many they find: the query scratch has room for
// every collider, and a crowded broadphase cell gives every cell room for twice its crowd, so
// colliders gathering in another cell later find room too.
TEST_F(QueryTest, WarmQueriesAndMovesIntoCrowdedCellsAllocateNothing) {
  std::array<Collider*, 256> buffer{};
  std::vector<Transform*> wanderers;
  for (int i = 0; i < 40; ++i) Sphere("Crowd", {0.1f * static_cast<float>(i % 10), 0, 0.5f}, 0.2f);
  for (int i = 0; i < 40; ++i) wanderers.push_back(&Sphere("Wanderer", {50, 0, 50}, 0.2f)->transform());
  Sphere("Host", {20.5f, 0, 20.5f}, 0.2f);  // the cell the wanderers walk into
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({50, 0, 50}, 0.1f, buffer), 40);  // warm: every cell has storage
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({20.5f, 0, 20.5f}, 0.1f, buffer), 1);

  const long long before = camp::heap::Allocations();
  for (Transform* t : wanderers) {
    t->SetPosition({20.5f, 0, 20.5f});
    Physics::CheckSphere({0, 0, 0}, 0);  // the move reaches the broadphase
  }
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({20.5f, 0, 20.5f}, 0.5f, buffer), 41);  // more hits than ever
  EXPECT_EQ(Physics::OverlapSphere({0.5f, 0, 0.5f}, 2).size(), 40u);
  EXPECT_EQ(camp::heap::Allocations() - before, 1) << "only the list OverlapSphere returns";
}

}  // namespace

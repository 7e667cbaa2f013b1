#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/core/Json.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

constexpr int kGround = 0;
constexpr int kObstacle = 8;
constexpr int kIgnored = 9;

// A 20 x 20 floor whose top is at y = 0, a baked surface over it, and log capture.
class NavMeshTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Debug::SetSink([this](LogLevel level, std::string_view msg) {
      (level == LogLevel::Warning ? warnings : errors).emplace_back(msg);
    });
  }
  void TearDown() override {
    EngineTest::TearDown();
    Debug::SetSink(nullptr);
  }

  static GameObject* Box(const char* name, const Vector3& position, const Vector3& size, int layer = kGround) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform().SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  static NavMeshSurface* Surface(const char* name = "Surface") {
    auto* surface = GameObject::Create(name)->AddComponent<NavMeshSurface>();
    surface->walkableLayers.value = 1u << kGround;
    surface->obstacleLayers.value = 1u << kObstacle;
    return surface;
  }
  static NavMeshSurface* Floor() {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    return Surface();
  }
  static NavMeshAgent* Agent(const char* name, const Vector3& position) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    return go->AddComponent<NavMeshAgent>();
  }
  static Vector3 Position(const NavMeshAgent* agent) { return agent->transform().position(); }
  // Steps frames until `done` holds; false when `maxFrames` pass first.
  template <class Fn>
  static bool RunUntil(Fn done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // With stoppingDistance 0 an agent stops a hair short of its destination.
  static bool Arrived(const NavMeshAgent* a) {
    return !a->pathPending() && a->remainingDistance() <= std::max(a->stoppingDistance, 0.05f);
  }

  std::vector<std::string> warnings, errors;
};

TEST_F(NavMeshTest, AgentWalksRoundAnObstacleAndReportsArrival) {
  Floor();
  Box("Wall", {0, 1, 0}, {1, 2, 10}, kObstacle);  // from z = -5 to 5 across the straight way
  NavMeshAgent* agent = Agent("Walker", {-6, 0, 0});
  agent->stoppingDistance = 0.5f;
  agent->angularSpeed = 720;
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));

  ASSERT_TRUE(RunUntil([&] { return !agent->pathPending(); }, 10));
  EXPECT_TRUE(agent->hasPath());
  // Round the wall's end, widened by the agent radius: longer than the straight 12 units.
  EXPECT_GT(agent->remainingDistance(), 16.0f);

  float widest = 0;
  bool crossedWall = false, facedMotion = true;
  ASSERT_TRUE(RunUntil(
      [&] {
        const Vector3 p = Position(agent);
        widest = std::max(widest, std::abs(p.z));
        crossedWall |= std::abs(p.x) < 0.5f && std::abs(p.z) < 5.0f;
        const Vector3 v = agent->velocity();
        if (glm::length(Vector3(v.x, 0, v.z)) > 3.0f && glm::dot(agent->transform().forward(), glm::normalize(v)) < 0.7f)
          facedMotion = false;
        return Arrived(agent);
      },
      60 * 15));
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(widest, 5.0f);
  EXPECT_TRUE(facedMotion);
  EXPECT_NEAR(Position(agent).x, 6, 0.6f);
  EXPECT_NEAR(Position(agent).z, 0, 0.6f);
  // Once arrived it brakes and stays arrived.
  Frames(60);
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance);
  EXPECT_LT(glm::length(agent->velocity()), 0.05f);
  EXPECT_TRUE(warnings.empty() && errors.empty());
}

TEST_F(NavMeshTest, CalculatePathGoesRoundObstaclesAndTellsHowFarItReaches) {
  Floor();
  Box("Wall", {0, 1, 0}, {1, 2, 10}, kObstacle);  // from z = -5 to 5 across the straight way
  Box("Island", {40, -0.5f, 0}, {6, 1, 6});        // walkable, but not joined to the floor
  Frames(1);
  struct Case {
    const char* what;
    Vector3 from, to;
    NavMeshPathStatus status;
    Vector3 end;
  };
  const Case cases[] = {
      {"round the wall", {-6, 0, 0}, {6, 0, 0}, NavMeshPathStatus::PathComplete, {6, 0, 0}},
      {"to another island", {-6, 0, 0}, {40, 0, 0}, NavMeshPathStatus::PathPartial, {9.5f, 0, 0}},
      {"to a point above the floor", {-6, 0, -8}, {-6, 3, 8}, NavMeshPathStatus::PathPartial, {-6, 0, 8}},
      {"from off the mesh", {-6, 5, 0}, {6, 0, 0}, NavMeshPathStatus::PathInvalid, {0, 0, 0}},
  };
  NavMeshPath path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path), c.status != NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(path.status, c.status);
    if (c.status == NavMeshPathStatus::PathInvalid) {
      EXPECT_TRUE(path.corners.empty());
      continue;
    }
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_LT(glm::distance(path.corners.front(), c.from), 0.2f);
    EXPECT_LT(glm::distance(path.corners.back(), c.end), 0.6f);
    for (const Vector3& corner : path.corners) EXPECT_FALSE(std::abs(corner.x) < 0.9f && std::abs(corner.z) < 5.4f);
  }
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_GE(path.corners.size(), 3u);  // a corner at the wall's end
  EXPECT_FALSE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, 0, path));  // no area in the mask
  EXPECT_TRUE(warnings.empty() && errors.empty());
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestMeshPointWithinTheLimit) {
  Floor();
  Box("Ignored", {40, -0.5f, 0}, {10, 1, 10}, kIgnored);  // not on a walkable layer: no mesh there
  Box("Mirrored", {-40, -0.5f, 0}, {10, 1, 10})->transform().SetLocalScale({-1, 1, 1});
  struct Case {
    Vector3 point;
    float maxDistance;
    bool found;
    float distance;
  };
  // The floor's mesh ends agentRadius (0.5) inside its edge at x = 10.
  const Case cases[] = {
      {{0, 2, 0}, 3, true, 2},       // 2 above
      {{0, 4, 0}, 3, false, 0},      // 4 above, limit 3
      {{11.5f, 0, 0}, 3, true, 2},   // 2 beyond the edge
      {{13.5f, 0, 0}, 3, false, 0},  // 4 beyond the edge
      {{3, 0, 3}, 0.1f, true, 0},    // on the mesh
      {{3, 0, 3}, -1, false, 0},     // a negative limit finds nothing
      {{40, 0, 0}, 3, false, 0},     // over the ignored layer's box
      {{-40, 1, 0}, 3, true, 1},     // a mirrored floor still faces up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point (" << c.point.x << ", " << c.point.y << ", " << c.point.z << ")");
    auto hit = NavMesh::SamplePosition(c.point, c.maxDistance, NavMesh::AllAreas);
    ASSERT_EQ(hit.has_value(), c.found);
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 0.15f);
    EXPECT_NEAR(hit->distance, glm::length(hit->position - c.point), 1e-4f);
    EXPECT_NEAR(hit->position.y, 0, 0.15f);
    // The hit lies on the mesh: sampling it again finds itself.
    auto again = NavMesh::SamplePosition(hit->position, 0.01f);
    ASSERT_TRUE(again);
    EXPECT_LT(again->distance, 1e-3f);
  }
  EXPECT_FALSE(NavMesh::SamplePosition({0, 2, 0}, 3, 0));  // no area in the mask
}

TEST_F(NavMeshTest, ObstacleFootprintIsCutOutWidenedByTheAgentRadius) {
  Floor();
  struct Case {
    const char* name;
    Vector3 at;
    float expected;  // nearest mesh point from the centre: half the narrow side plus the radius 0.5
  };
  const Case cases[] = {{"Pillar", {0, 1, 0}, 1.5f},      {"Step", {5, 0.1f, 5}, 1.5f},
                        {"Turned", {-5, 1, 5}, 1.0f},     {"Scaled", {5, 1, -5}, 1.5f},
                        {"Ball", {-5, 1, -5}, 1.5f},      {"Capsule", {0, 0.5f, 6}, 1.0f}};
  Box("Pillar", cases[0].at, {2, 2, 2}, kObstacle);
  Box("Step", cases[1].at, {2, 0.2f, 2}, kObstacle);  // too low to block by height alone
  Box("Turned", cases[2].at, {4, 2, 1}, kObstacle)->transform().SetEulerAngles({0, 90, 0});  // 1 wide in x
  Box("Scaled", cases[3].at, {1, 2, 1}, kObstacle)->transform().SetLocalScale({2, 1, 2});
  GameObject* ball = GameObject::Create("Ball");
  ball->layer = kObstacle;
  ball->transform().SetPosition(cases[4].at);
  ball->AddComponent<SphereCollider>()->SetRadius(1);  // bakes as its 2 x 2 x 2 box
  GameObject* capsule = GameObject::Create("Capsule");
  capsule->layer = kObstacle;
  capsule->transform().SetPosition(cases[5].at);
  auto* shape = capsule->AddComponent<CapsuleCollider>();
  shape->SetRadius(0.5f);
  shape->SetHeight(4);
  shape->SetDirection(0);  // lying along x: 1 wide in z
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = NavMesh::SamplePosition({c.at.x, 0, c.at.z}, 3);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(glm::length(Vector3(hit->position.x - c.at.x, 0, hit->position.z - c.at.z)), c.expected, 0.2f);
  }
}

TEST_F(NavMeshTest, DisabledAgentStaysAndReEnablingPutsItBackWhereItStands) {
  Floor();
  NavMeshAgent* agent = Agent("Walker", {-6, 0, 0});
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  Frames(30);
  agent->SetEnabled(false);
  const Vector3 stopped = Position(agent);
  EXPECT_GT(stopped.x, -5.5f);
  Frames(30);
  EXPECT_EQ(Position(agent), stopped);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_EQ(agent->velocity(), Vector3(0));
  EXPECT_FALSE(agent->SetDestination({0, 0, 6}));
  EXPECT_EQ(warnings.size(), 1u);

  agent->transform().SetPosition({3, 0.7f, 3});  // moved by hand while off, a little above the floor
  agent->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(Position(agent).x, 3, 1e-3f);
  EXPECT_NEAR(Position(agent).y, 0, 0.15f);
  EXPECT_NEAR(Position(agent).z, 3, 1e-3f);
  EXPECT_FALSE(agent->hasPath());  // the old order was dropped with the disable
  Frames(30);
  EXPECT_NEAR(Position(agent).x, 3, 1e-3f);
  ASSERT_TRUE(agent->SetDestination({3, 0, -3}));
  EXPECT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 5));
}

TEST_F(NavMeshTest, SurfaceWithoutWalkableGeometryLogsOnceAndAgentsIgnoreOrders) {
  Box("Rock", {0, -0.5f, 0}, {20, 1, 20}, kIgnored);
  Surface("EmptySurface");
  NavMeshAgent* a = Agent("A", {0, 0, 0});
  NavMeshAgent* b = Agent("B", {1, 0, 0});
  EXPECT_FALSE(a->SetDestination({5, 0, 5}));
  Frames(10);
  EXPECT_FALSE(b->SetDestination({5, 0, 5}));
  EXPECT_FALSE(a->SetDestination({-5, 0, 5}));
  EXPECT_FALSE(a->Warp({2, 0, 2}));
  Frames(10);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("EmptySurface"));
  EXPECT_EQ(warnings.size(), 4u);  // one per ignored order
  EXPECT_EQ(Position(a), Vector3(0, 0, 0));
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5));
}

TEST_F(NavMeshTest, StoppedAgentHoldsItsPathNewSpeedAppliesAndWarpForgetsIt) {
  Floor();
  NavMeshAgent* agent = Agent("Walker", {-6, 0, 0});
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  Frames(30);
  agent->isStopped = true;
  Frames(60);
  const Vector3 held = Position(agent);
  Frames(30);
  EXPECT_NEAR(glm::length(Position(agent) - held), 0, 1e-3f);
  EXPECT_TRUE(agent->hasPath());
  agent->isStopped = false;
  agent->speed = 6.5f;  // settings changed mid-walk reach the crowd
  EXPECT_TRUE(RunUntil([&] { return glm::length(agent->velocity()) > 6.0f; }, 60));
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));

  EXPECT_TRUE(agent->Warp({-2, 1, -2}));
  EXPECT_NEAR(Position(agent).x, -2, 1e-3f);
  EXPECT_NEAR(Position(agent).y, 0, 0.15f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0);
  EXPECT_FALSE(agent->Warp({-2, 0, 30}));  // far off the mesh: refused, agent stays
  EXPECT_NEAR(Position(agent).x, -2, 1e-3f);
}

TEST_F(NavMeshTest, AgentMovedByHandIsReplacedThereAndKeepsItsOrder) {
  Floor();
  NavMeshAgent* agent = Agent("Walker", {-6, 0, -6});
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  Frames(20);
  agent->transform().SetPosition({0, 0, 6});
  Frames(1);
  EXPECT_NEAR(Position(agent).z, 6, 0.2f);
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));
  EXPECT_NEAR(Position(agent).x, 6, 0.1f);
  EXPECT_NEAR(Position(agent).z, -6, 0.1f);
}

// An agent at rest on arrival keeps its path (the crowd holds no target for it meanwhile); one
// walking through it (no avoidance) pushes it away, and it walks back to its end.
TEST_F(NavMeshTest, AnAgentAtRestKeepsItsPathAndWalksBackWhenPushed) {
  Floor();
  NavMeshAgent* rester = Agent("Rester", {2, 0, 0});
  ASSERT_TRUE(rester->SetDestination({6, 0, 0}));
  ASSERT_TRUE(RunUntil([&] { return Arrived(rester); }, 60 * 4));
  Frames(60);
  EXPECT_TRUE(rester->hasPath());
  EXPECT_FALSE(rester->pathPending());
  EXPECT_LE(rester->remainingDistance(), 0.05f);
  EXPECT_EQ(rester->velocity(), Vector3(0));

  NavMeshAgent* pusher = Agent("Pusher", {2, 0, 0});
  pusher->avoidance = AvoidanceQuality::None;
  ASSERT_TRUE(pusher->SetDestination({9, 0, 0.1f}));
  float farthest = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        farthest = std::max(farthest, glm::length(Position(rester) - Vector3(6, 0, 0)));
        return Arrived(pusher);
      },
      60 * 6));
  EXPECT_GT(farthest, 0.2f);
  ASSERT_TRUE(RunUntil([&] { return Arrived(rester) && glm::length(rester->velocity()) == 0; }, 60 * 4));
  EXPECT_NEAR(Position(rester).x, 6, 0.05f);
  EXPECT_NEAR(Position(rester).z, 0, 0.05f);
  rester->ResetPath();
  EXPECT_FALSE(rester->hasPath());
  EXPECT_EQ(rester->remainingDistance(), 0);
}

// Agents at rest with no walker near leave the crowd's update: a walker far off leaves them
// resting; one walking through wakes them and steers round; a push by hand or an order wakes one.
TEST_F(NavMeshTest, AgentsAtRestLeaveTheUpdateAndWakeForWalkersPushesAndOrders) {
  Floor();
  NavMeshAgent* rester = Agent("Rester", {-2, 0, 0});
  NavMeshAgent* idle = Agent("Idle", {2, 0, 3});  // never ordered
  ASSERT_TRUE(rester->SetDestination({2, 0, 0}));
  ASSERT_TRUE(RunUntil([&] { return rester->isResting() && idle->isResting(); }, 60 * 4));
  EXPECT_TRUE(rester->isOnNavMesh());
  EXPECT_TRUE(rester->hasPath());
  EXPECT_LE(rester->remainingDistance(), 0.05f);
  const Vector3 end = Position(rester), idleAt = Position(idle);

  NavMeshAgent* far = Agent("Far", {-9, 0, -9});  // more than its neighbour range from both
  ASSERT_TRUE(far->SetDestination({-9, 0, -3}));
  ASSERT_TRUE(RunUntil([&] { return Arrived(far); }, 60 * 4));
  EXPECT_TRUE(rester->isResting() && idle->isResting());

  NavMeshAgent* walker = Agent("Walker", {-8, 0, 0.2f});
  ASSERT_TRUE(walker->SetDestination({9, 0, 0.2f}));
  float closest = 100;
  bool woke = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        closest = std::min(closest, glm::length(Position(walker) - Position(rester)));
        woke |= !rester->isResting();
        return Arrived(walker);
      },
      60 * 8));
  EXPECT_TRUE(woke);
  EXPECT_GT(closest, 0.8f);  // two radii of 0.5: it went round, at most brushing
  ASSERT_TRUE(RunUntil([&] { return rester->isResting() && idle->isResting(); }, 60 * 4));
  EXPECT_LT(glm::length(Position(rester) - end), 0.1f);
  EXPECT_LT(glm::length(Position(idle) - idleAt), 0.1f);

  rester->transform().SetPosition({2, 0, -4});  // pushed by hand: walks back to its end
  Frames(1);
  EXPECT_FALSE(rester->isResting());
  ASSERT_TRUE(RunUntil([&] { return Arrived(rester) && rester->isResting(); }, 60 * 4));
  EXPECT_LT(glm::length(Position(rester) - end), 0.1f);
  ASSERT_TRUE(idle->SetDestination({-5, 0, 5}));  // an order wakes it at once
  EXPECT_FALSE(idle->isResting());
  ASSERT_TRUE(RunUntil([&] { return Arrived(idle); }, 60 * 4));
  EXPECT_NEAR(Position(idle).x, -5, 0.1f);
  EXPECT_TRUE(warnings.empty() && errors.empty());
}

// Agents joining a crowd with resting agents, and the crowd outgrowing its slots, leave the
// resting ones where they stand (a new agent must not take a resting agent's slot).
TEST_F(NavMeshTest, AgentsJoiningOrGrowingTheCrowdLeaveRestingAgentsInPlace) {
  Floor();
  std::vector<NavMeshAgent*> resters{Agent("R1", {-8, 0, -6}), Agent("R2", {-6, 0, -8}), Agent("R3", {-8, 0, -8})};
  ASSERT_TRUE(resters[0]->SetDestination({-8, 0, -5}));
  ASSERT_TRUE(RunUntil([&] { return std::all_of(resters.begin(), resters.end(), [](auto* r) { return r->isResting(); }); },
                       60 * 4));
  std::vector<Vector3> at;
  for (NavMeshAgent* r : resters) at.push_back(Position(r));
  std::vector<NavMeshAgent*> walkers;
  for (int i = 0; i < 35; ++i) {  // more than the crowd's 32 slots, all more than 8 units off
    const float x = -8.0f + static_cast<float>(i % 7) * 2.5f, z = 2.0f + static_cast<float>(i / 7) * 1.5f;
    NavMeshAgent* a = Agent("W", {x, 0, z});
    a->stoppingDistance = 0.3f;
    walkers.push_back(a);
    ASSERT_TRUE(a->SetDestination({x + 1, 0, z}));
    Frames(1);
    for (std::size_t r = 0; r < resters.size(); ++r) ASSERT_LT(glm::length(Position(resters[r]) - at[r]), 0.05f) << "after walker " << i;
  }
  EXPECT_TRUE(RunUntil([&] { return std::all_of(walkers.begin(), walkers.end(), Arrived); }, 60 * 10));
  for (std::size_t r = 0; r < resters.size(); ++r) EXPECT_LT(glm::length(Position(resters[r]) - at[r]), 1e-3f);
  EXPECT_LE(resters[0]->remainingDistance(), 0.05f);
  ASSERT_TRUE(resters[1]->SetDestination({-2, 0, -8}));
  ASSERT_TRUE(RunUntil([&] { return Arrived(resters[1]); }, 60 * 4));
  EXPECT_NEAR(Position(resters[1]).x, -2, 0.1f);
}

TEST_F(NavMeshTest, ManyAgentsOutgrowTheCrowdAndAllArrive) {
  Floor();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 40; ++i) {  // 8 columns of 5, each walking 12 units up its column
    const float x = -7.0f + static_cast<float>(i % 8) * 2, z = -9.0f + static_cast<float>(i / 8) * 1.5f;
    NavMeshAgent* a = Agent("A", {x, 0, z});
    a->stoppingDistance = 0.3f;
    agents.push_back(a);
    ASSERT_TRUE(a->SetDestination({x, 0, z + 12}));
  }
  EXPECT_TRUE(RunUntil([&] { return std::all_of(agents.begin(), agents.end(), Arrived); }, 60 * 20));
  for (NavMeshAgent* a : agents) EXPECT_GT(Position(a).z, 2.5f);
}

// The same orders give the same walk, to the bit.
TEST_F(NavMeshTest, WalksAreDeterministic) {
  auto walk = [this] {
    Floor();
    Box("Wall", {0, 1, 0}, {1, 2, 10}, kObstacle);
    std::vector<NavMeshAgent*> agents{Agent("A", {-6, 0, -1}), Agent("B", {6, 0, 1})};
    agents[0]->SetDestination({6, 0, 1});
    agents[1]->SetDestination({-6, 0, -1});
    std::vector<Vector3> track;
    for (int i = 0; i < 200; ++i) {
      Frames(1);
      for (NavMeshAgent* a : agents) track.push_back(Position(a));
    }
    return track;
  };
  const std::vector<Vector3> first = walk();
  Runtime::EndRun();
  Runtime::BeginRun();
  EXPECT_EQ(walk(), first);
}

TEST_F(NavMeshTest, SceneFilesSetSurfaceAndAgentFieldsAndRefuseBadValues) {
  const char* scene = R"({"name": "nav", "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Nav", "components": [{"type": "NavMeshSurface", "walkableLayers": ["Default"], "agentRadius": 0.25,
                                    "cellSize": 0.125}]},
    {"name": "Walker", "position": [-5, 0, 0], "components": [
      {"type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.25, "avoidance": "None"}]}
  ]})";
  SceneManager::LoadSceneJson(ParseJson(scene, "nav.scene.json"), "nav.scene.json");
  auto* surface = GameObject::Find("Nav")->GetComponent<NavMeshSurface>();
  auto* agent = GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_FLOAT_EQ(surface->agentRadius, 0.25f);
  EXPECT_EQ(surface->walkableLayers.value, 1u);
  EXPECT_FLOAT_EQ(agent->speed, 5);
  EXPECT_EQ(agent->avoidance, AvoidanceQuality::None);
  Frames(1);
  EXPECT_TRUE(surface->hasNavMesh());
  // The narrower agent radius leaves mesh closer to the floor's edge.
  auto edge = NavMesh::SamplePosition({12, 0, 0}, 3);
  ASSERT_TRUE(edge);
  EXPECT_NEAR(edge->position.x, 9.75f, 0.15f);

  const char* bad = R"({"name": "bad", "objects": [
    {"name": "Nav", "components": [{"type": "NavMeshSurface", "cellSize": 0}]}]})";
  try {
    SceneManager::LoadSceneJson(ParseJson(bad, "bad.scene.json"), "bad.scene.json");
    ADD_FAILURE() << "a zero cell size was accepted";
  } catch (const LoadError& e) {
    EXPECT_THAT(e.what(), HasSubstr("bad.scene.json"));
    EXPECT_THAT(e.what(), HasSubstr("cellSize"));
  }
}

// Two floors with a gap between them that a bridge (held inactive, as an unlockable holds its
// zone) closes: x from -10 to 0, the gap from 0 to 4, the far floor from 4 to 14.
class NavFollowTest : public NavMeshTest {
 protected:
  NavMeshSurface* TwoFloors() {
    Box("Near", {-5, -0.5f, 0}, {10, 1, 6});
    Box("Far", {9, -0.5f, 0}, {10, 1, 6});
    bridge = Box("Bridge", {2, -0.5f, 0}, {4.5f, 1, 6});
    bridge->SetActive(false);
    NavMeshSurface* surface = Surface();
    Frames(1);  // baked in its Start
    return surface;
  }
  GameObject* bridge = nullptr;
};

TEST_F(NavFollowTest, AZoneSwitchedOnIsWalkableForAnOrderGivenInTheSameFrame) {
  NavMeshSurface* surface = TwoFloors();
  NavMeshAgent* agent = Agent("Customer", {-6, 0, 0});
  Frames(1);
  ASSERT_EQ(surface->bakeCount(), 1);
  // Without the bridge the far floor is not reachable: the walk ends at the near edge.
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));
  EXPECT_LT(Position(agent).x, 0);

  bridge->SetActive(true);  // the unlockable's scene event, then at once the next order
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  EXPECT_EQ(surface->bakeCount(), 2);
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));
  EXPECT_NEAR(Position(agent).x, 10, 0.1f);

  bridge->SetActive(false);  // switched off again: the next navigation step takes it out
  Frames(1);
  EXPECT_EQ(surface->bakeCount(), 3);
  EXPECT_FALSE(NavMesh::SamplePosition({2, 0, 0}, 0.5f));
  EXPECT_TRUE(errors.empty());
}

TEST_F(NavFollowTest, ChangesBakeAtMostOncePerFrameAndOnlyForTheSurfacesLayers) {
  NavMeshSurface* surface = TwoFloors();
  GameObject* wall = Box("Wall", {-5, 1, 0}, {1, 2, 6}, kObstacle);
  wall->SetActive(false);
  GameObject* other = Box("Unrelated", {-5, 3, 0}, {1, 1, 1}, kIgnored);
  Frames(1);
  const int before = surface->bakeCount();
  other->SetActive(false);                     // not on its layers
  bridge->SetActive(true), bridge->SetActive(false);  // on and off again: the same colliders
  Frames(2);
  EXPECT_EQ(surface->bakeCount(), before);

  // Several changes in one frame: one bake at the first use, the later change waits a frame.
  bridge->SetActive(true);
  wall->SetActive(true);
  EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 0}, 0.5f));
  EXPECT_EQ(surface->bakeCount(), before + 1);
  bridge->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 0}, 0.5f));  // still this frame's mesh
  EXPECT_FALSE(NavMesh::SamplePosition({-5, 0, 0}, 0.5f));  // the wall is cut out already
  EXPECT_EQ(surface->bakeCount(), before + 1);
  Frames(1);
  EXPECT_EQ(surface->bakeCount(), before + 2);
  EXPECT_FALSE(NavMesh::SamplePosition({2, 0, 0}, 0.5f));

  World::Destroy(wall);  // a removed obstacle frees its floor again
  Frames(2);
  EXPECT_EQ(surface->bakeCount(), before + 3);
  EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, 0}, 0.5f));
}

TEST_F(NavFollowTest, AgentsWalkingWhenTheMeshChangesKeepTheirOrders) {
  NavMeshSurface* surface = TwoFloors();
  NavMeshAgent* agent = Agent("Helper", {-8, 0, 0});
  ASSERT_TRUE(agent->SetDestination({-1, 0, 2}));
  Frames(20);
  bridge->SetActive(true);
  Frames(1);
  EXPECT_EQ(surface->bakeCount(), 2);
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));
  EXPECT_NEAR(Position(agent).x, -1, 0.1f);
  EXPECT_NEAR(Position(agent).z, 2, 0.1f);
}

TEST_F(NavFollowTest, AnOrderGivenAsAZoneClosesReplacesTheOldOneQuietly) {
  TwoFloors();
  bridge->SetActive(true);
  NavMeshAgent* agent = Agent("Soldier", {-8, 0, 0});
  Frames(1);
  agent->sampleDistance = 1;
  ASSERT_TRUE(agent->SetDestination({2, 0, 0}));  // on the bridge
  Frames(30);
  bridge->SetActive(false);  // its old destination is gone; the new order lies on its floor
  ASSERT_TRUE(agent->SetDestination({-8, 0, 2}));
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));
  EXPECT_NEAR(Position(agent).z, 2, 0.1f);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(NavMeshTest, DestinationsAreSampledWithinTheAgentsDistanceAndARefusedOrderChangesNothing) {
  Floor();  // its mesh ends half a unit inside the floor's edge at x = 10
  NavMeshAgent* agent = Agent("Snake", {-6, 0, 0});
  agent->sampleDistance = 3;
  ASSERT_TRUE(agent->SetDestination({11, 0, 0}));  // 1.5 off the mesh: snapped onto it
  EXPECT_NEAR(agent->destination().x, 11, 1e-6f);   // the order is what was asked
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));
  EXPECT_NEAR(Position(agent).x, 9.5f, 0.1f);

  ASSERT_TRUE(agent->SetDestination({-6, 0, 0}));
  Frames(30);
  EXPECT_FALSE(agent->SetDestination({14, 0, 0}));  // 4.5 off: refused
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("Snake"));
  EXPECT_THAT(warnings[0], HasSubstr("within 3 units"));
  EXPECT_EQ(agent->destination(), Vector3(-6, 0, 0));  // the walk under way goes on
  ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60 * 6));
  EXPECT_NEAR(Position(agent).x, -6, 0.1f);

  agent->ResetPath();  // an idle agent stays idle when refused
  EXPECT_FALSE(agent->SetDestination({0, 0, 20}));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0);
  agent->sampleDistance = 12;  // a longer reach accepts it
  EXPECT_TRUE(agent->SetDestination({0, 0, 20}));
}


// A 60 x 13 floor over several mesh tiles (kTile units a side at the default cell size, the grid
// starting at the world origin), an annex beyond its north edge that lies in tile (0, 0) alone,
// and a wall across the tile borders at x = 0 and z = 0; both held inactive.
constexpr float kTile = static_cast<float>(kNavTileCells) / 6.0f;
class NavTileTest : public NavMeshTest {
 protected:
  NavMeshSurface* Level() {
    Box("Floor", {0, -0.5f, -3.5f}, {60, 1, 13});
    annex = Box("Annex", {kTile / 2, -0.5f, (kTile + 1) / 2}, {kTile - 4, 1, kTile - 5});  // x 2..T-2, z 3..T-2
    annex->SetActive(false);
    wall = Box("Wall", {0, 1, -2.75f}, {2, 2, 6.5f}, kObstacle);
    wall->SetActive(false);
    NavMeshSurface* surface = Surface();
    Frames(1);
    return surface;
  }
  static Vector3 OnAnnex() { return {kTile / 2, 0, kTile - 3}; }
  // What the mesh offers: each grid point's nearest mesh point, and how a path from the
  // south-west corner reaches it.
  static std::vector<float> Survey() {
    std::vector<float> out;
    NavMeshPath path;
    for (float x = -29; x <= 29; x += 1.5f)
      for (float z = -9; z <= kTile; z += 1.5f) {
        const auto hit = NavMesh::SamplePosition({x, 0, z}, 0.75f);
        out.insert(out.end(), {hit ? hit->position.x : -1e9f, hit ? hit->position.z : -1e9f});
        NavMesh::CalculatePath({-28, 0, -8}, {x, 0, z}, NavMesh::AllAreas, path);
        float length = 0;
        for (std::size_t i = 1; i < path.corners.size(); ++i) length += math::Distance(path.corners[i - 1], path.corners[i]);
        out.insert(out.end(), {static_cast<float>(path.status), length});
      }
    return out;
  }
  GameObject* annex = nullptr;
  GameObject* wall = nullptr;
};

TEST_F(NavTileTest, ReBakingTheChangedTilesFindsWhatAWholeBakeFinds) {
  NavMeshSurface* surface = Level();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-28, 0, -8}, OnAnnex(), NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);  // the annex is not there yet

  const std::vector<std::function<void()>> changes = {
      [&] { annex->SetActive(true), wall->SetActive(true); },  // a zone opens, a wall goes up
      [&] { wall->SetActive(false); },                          // the wall goes again
      [&] { annex->SetActive(false); },                         // and the zone closes
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    changes[i]();
    Frames(1);  // the tiles the change touches are baked again
    const int polygons = surface->polygonCount();
    const std::vector<float> tiled = Survey();
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(surface->polygonCount(), polygons);
    EXPECT_EQ(Survey(), tiled);
    if (i == 0) {
      ASSERT_TRUE(NavMesh::CalculatePath({-28, 0, -8}, OnAnnex(), NavMesh::AllAreas, path));
      EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
      EXPECT_FALSE(NavMesh::SamplePosition({0.5f, 0, 0}, 0.5f));  // under the wall, either side of both borders
      EXPECT_FALSE(NavMesh::SamplePosition({-0.5f, 0, -0.5f}, 0.5f));
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(NavTileTest, AgentsOnReplacedTilesReJoinAndOthersWalkOnUndisturbed) {
  Level();
  NavMeshAgent* far = Agent("Far", {-25, 0, 1});          // a tile the annex does not touch
  NavMeshAgent* near = Agent("Near", {2, 0, 1.5f});        // tile (0, 0): baked again
  NavMeshAgent* waiting = Agent("Waiting", {-15, 0, 1});  // heads for the annex before it opens
  ASSERT_TRUE(far->SetDestination({-25, 0, -8}));
  ASSERT_TRUE(near->SetDestination({kTile - 2, 0, 1.5f}));
  waiting->sampleDistance = 2 * kTile;  // the annex's point lies off the mesh until it opens
  ASSERT_TRUE(waiting->SetDestination(OnAnnex()));
  Frames(20);
  annex->SetActive(true);
  ASSERT_TRUE(NavMesh::SamplePosition(OnAnnex(), 0.5f));  // the re-bake, outside a navigation step
  EXPECT_TRUE(far->isOnNavMesh());
  EXPECT_FALSE(far->pathPending());
  EXPECT_FALSE(near->isOnNavMesh());     // its polygons are gone: it re-joins at the next step
  EXPECT_FALSE(waiting->isOnNavMesh());  // its path was partial: it asks again
  auto all = [&] { return Arrived(far) && Arrived(near) && Arrived(waiting); };
  ASSERT_TRUE(RunUntil(all, 60 * 20));
  EXPECT_NEAR(Position(far).z, -8, 0.1f);
  EXPECT_NEAR(Position(near).x, kTile - 2, 0.1f);
  EXPECT_NEAR(Position(waiting).z, OnAnnex().z, 0.1f);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace

TEST_F(NavTileTest, GeometryBeyondWhatAMeshHoldsIsRefusedWithOneError) {
  struct Case {
    const char* name;
    Vector3 position, size;
    bool addedLater;  // switched on after a good bake: the re-bake is refused the same way
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{"a floor of 1,000 units", {0, -0.5f, 0}, {1000, 1, 1000}, false},
                        {"a floor at no finite place", {nan, -0.5f, 0}, {10, 1, 10}, false},
                        {"a floor of 1,000 units opened later", {0, -0.5f, 0}, {1000, 1, 1000}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    errors.clear();
    if (c.addedLater) Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* floor = Box("Huge", c.position, c.size);
    floor->SetActive(!c.addedLater);
    NavMeshSurface* surface = Surface("Big");
    Frames(1);
    if (c.addedLater) {
      ASSERT_TRUE(surface->hasNavMesh());
      floor->SetActive(true);
      Frames(1);
    }
    EXPECT_FALSE(surface->hasNavMesh());
    ASSERT_EQ(errors.size(), 1u) << errors.back();
    EXPECT_THAT(errors[0], HasSubstr("'Big'"));
    EXPECT_THAT(errors[0], HasSubstr("cellSize"));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5));
  }
}

// Crowd walking on a baked mesh: our agent layer (NavMesh::Step over NavMeshAgent components)
// against a bare dtCrowd::update of the same agents on the same mesh, stepped in lockstep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kAgents = 50;
constexpr int kTargetsPerAgent = 64;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kArrive = 0.1f;

struct Box {
  Vector3 position, size;
};

// A 60 x 60 floor (top at y = 0) and 16 obstacles of 3 x 2 x 3 in a 4 x 4 grid.
std::vector<Box> Obstacles() {
  std::vector<Box> boxes;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      boxes.push_back({{-22.5f + 15.0f * static_cast<float>(i), 1, -22.5f + 15.0f * static_cast<float>(j)}, {3, 2, 3}});
  return boxes;
}
const Box kFloor{{0, -0.5f, 0}, {60, 1, 60}};

// Start points and destinations on the mesh, drawn from the seeded engine random source.
struct Plan {
  std::vector<Vector3> starts;
  std::vector<std::vector<Vector3>> targets;
};

Vector3 RandomMeshPoint(const NavMeshData& mesh) {
  for (;;) {
    const Vector3 p(Random::Range(-29.0f, 29.0f), 0, Random::Range(-29.0f, 29.0f));
    if (auto hit = mesh.Nearest(p, 3)) return hit->position;
  }
}

Plan MakePlan(const NavMeshData& mesh) {
  Plan plan;
  for (int i = 0; i < kAgents; ++i) {
    plan.starts.push_back(RandomMeshPoint(mesh));
    plan.targets.emplace_back();
    for (int t = 0; t < kTargetsPerAgent; ++t) plan.targets.back().push_back(RandomMeshPoint(mesh));
  }
  return plan;
}

std::unique_ptr<NavMeshData> BakeDirect() {
  NavMeshGeometry geometry;
  geometry.AddBox(glm::translate(glm::mat4(1.0f), kFloor.position), Vector3(0), kFloor.size, false);
  for (const Box& b : Obstacles()) geometry.AddBox(glm::translate(glm::mat4(1.0f), b.position), Vector3(0), b.size, true);
  std::string error;
  return BuildNavMesh(geometry, NavMeshBuildSettings{}, error);
}

// The bare crowd, set up as the agent layer sets up its own (avoidance slot 2 = Good).
class BareCrowd {
 public:
  BareCrowd(NavMeshData& mesh, const Plan& plan) : _mesh(mesh), _plan(plan), _next(kAgents, 0) {
    _crowd = dtAllocCrowd();
    _crowd->init(64, 0.5f, &mesh.mesh());
    dtObstacleAvoidanceParams params;
    std::memcpy(&params, _crowd->getObstacleAvoidanceParams(0), sizeof(params));
    params.velBias = 0.5f;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 2;
    _crowd->setObstacleAvoidanceParams(2, &params);
    dtCrowdAgentParams ap;
    std::memset(&ap, 0, sizeof(ap));
    ap.radius = 0.5f;
    ap.height = 2;
    ap.maxAcceleration = 8;
    ap.maxSpeed = 3.5f;
    ap.collisionQueryRange = 6;
    ap.pathOptimizationRange = 15;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    ap.obstacleAvoidanceType = 2;
    for (int i = 0; i < kAgents; ++i) {
      _crowd->addAgent(&plan.starts[static_cast<std::size_t>(i)].x, &ap);
      Retarget(i);
    }
  }
  ~BareCrowd() { dtFreeCrowd(_crowd); }
  void Update() { _crowd->update(kStep, nullptr); }
  // The same test as the game's arrival check: no pending path and the path left short enough.
  void RetargetArrived() {
    for (int i = 0; i < kAgents; ++i) {
      const dtCrowdAgent* a = _crowd->getAgent(i);
      if (a->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
      const float* end = a->corridor.getTarget();
      const float left = _mesh.PathLength(Vector3(a->npos[0], a->npos[1], a->npos[2]), Vector3(end[0], end[1], end[2]),
                                          a->corridor.getPath(), a->corridor.getPathCount());
      if (left <= kArrive) Retarget(i);
    }
  }
  Vector3 Position(int i) { return Vector3(_crowd->getAgent(i)->npos[0], _crowd->getAgent(i)->npos[1], _crowd->getAgent(i)->npos[2]); }

 private:
  void Retarget(int i) {
    const Vector3& t = _plan.targets[static_cast<std::size_t>(i)][_next[static_cast<std::size_t>(i)]++ % kTargetsPerAgent];
    auto hit = _mesh.Nearest(t, 1);
    _crowd->requestMoveTarget(i, hit->polygon, &hit->position.x);
  }
  NavMeshData& _mesh;
  const Plan& _plan;
  std::vector<std::size_t> _next;
  dtCrowd* _crowd;
};

// Our layer: a surface and 50 NavMeshAgent components, retargeted on arrival through the
// same reads the game makes (pathPending, remainingDistance).
class AgentLayer {
 public:
  explicit AgentLayer(const Plan& plan) : _plan(plan), _next(kAgents, 0) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition(kFloor.position);
    floor->AddComponent<BoxCollider>()->SetSize(kFloor.size);
    for (const Box& b : Obstacles()) {
      GameObject* go = GameObject::Create("Obstacle");
      go->layer = 8;
      go->transform().SetPosition(b.position);
      go->AddComponent<BoxCollider>()->SetSize(b.size);
    }
    auto* surface = GameObject::Create("Surface")->AddComponent<NavMeshSurface>();
    surface->walkableLayers.value = 1;
    surface->obstacleLayers.value = 1u << 8;
    for (int i = 0; i < kAgents; ++i) {
      GameObject* go = GameObject::Create("Agent");
      go->transform().SetPosition(plan.starts[static_cast<std::size_t>(i)]);
      _agents.push_back(go->AddComponent<NavMeshAgent>());
      Retarget(i);
    }
  }
  void Update() { NavMesh::Step(kStep); }
  void RetargetArrived() {
    for (int i = 0; i < kAgents; ++i) {
      const NavMeshAgent* a = _agents[static_cast<std::size_t>(i)];
      if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance + kArrive) Retarget(i);
    }
  }
  Vector3 Position(int i) const { return _agents[static_cast<std::size_t>(i)]->transform().position(); }

 private:
  void Retarget(int i) {
    _agents[static_cast<std::size_t>(i)]->SetDestination(
        _plan.targets[static_cast<std::size_t>(i)][_next[static_cast<std::size_t>(i)]++ % kTargetsPerAgent]);
  }
  const Plan& _plan;
  std::vector<std::size_t> _next;
  std::vector<NavMeshAgent*> _agents;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Both crowds step in lockstep and walk the same paths (max_apart stays 0); each iteration
// times one frame of each. The reported time is our layer's; the counters give both, their
// ratio, and our heap allocations per frame (stepping and retargeting).
void BM_CrowdFrame(benchmark::State& state) {
  Runtime::BeginRun(RunOptions{1, 60});
  std::unique_ptr<NavMeshData> bareMesh = BakeDirect();
  const Plan plan = MakePlan(*bareMesh);
  BareCrowd bare(*bareMesh, plan);
  AgentLayer ours(plan);
  for (int i = 0; i < 120; ++i) {  // warm: paths found, buffers grown
    bare.Update();
    bare.RetargetArrived();
    ours.Update();
    ours.RetargetArrived();
  }
  double bareTime = 0, ourTime = 0;
  long long allocations = 0, frames = 0;
  auto timed = [](auto& crowd) {
    const auto start = std::chrono::steady_clock::now();
    crowd.Update();
    return Seconds(std::chrono::steady_clock::now() - start);
  };
  for (auto _ : state) {
    // The second of two runs finds caches warm: alternate which goes first.
    const bool bareFirst = frames % 2 == 0;
    const double bareFirstTime = bareFirst ? timed(bare) : 0;
    const long long before = camp::heap::Allocations();
    const double ourFrame = timed(ours);
    ours.RetargetArrived();
    allocations += camp::heap::Allocations() - before;
    bareTime += bareFirst ? bareFirstTime : timed(bare);
    bare.RetargetArrived();
    ourTime += ourFrame;
    ++frames;
    state.SetIterationTime(ourFrame);
  }
  const double n = static_cast<double>(frames);
  // Both walk the same way (the comparison is like for like) while this stays near 0.
  float apart = 0;
  for (int i = 0; i < kAgents; ++i) apart = std::max(apart, glm::length(bare.Position(i) - ours.Position(i)));
  state.counters["max_apart"] = apart;
  state.counters["bare_us"] = bareTime / n * 1e6;
  state.counters["layer_us"] = ourTime / n * 1e6;
  state.counters["ratio"] = ourTime / bareTime;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
  Runtime::EndRun();
}
BENCHMARK(BM_CrowdFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Whole engine frames with the crowd walking: the navigation hook inside the frame order.
void BM_EngineFrameWithCrowd(benchmark::State& state) {
  Runtime::BeginRun(RunOptions{1, 60});
  std::unique_ptr<NavMeshData> mesh = BakeDirect();
  const Plan plan = MakePlan(*mesh);
  AgentLayer ours(plan);
  for (int i = 0; i < 120; ++i) {
    Runtime::Step();
    ours.RetargetArrived();
  }
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    Runtime::Step();
    ours.RetargetArrived();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
  Runtime::EndRun();
}
BENCHMARK(BM_EngineFrameWithCrowd)->Unit(benchmark::kMicrosecond);

// Baking the 60 x 60 scene with its obstacles.
void BM_Bake(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BakeDirect());
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);

// The camp we expect: a 150 x 150 floor with 300 small obstacles (trees, rocks: 1 x 3 x 1) and 24
// buildings (6 x 4 x 6) placed by the seeded random source, plus 12 zone floors of 10 x 10 raised
// 0.2 above it (unlockable areas). Reports the mesh's size against one Detour tile's limits
// (2048 x 2048 cells, 65,535 vertices per tile) at the default cell size, and the cost of the
// re-bake that switching a zone on costs.
// With `extraZone`, one more raised zone floor of 10 x 10 (a zone opening).
NavMeshGeometry CampGeometry(bool extraZone) {
  Random::InitState(7);
  NavMeshGeometry geometry;
  auto box = [&](const Vector3& p, const Vector3& size, bool obstacle) {
    geometry.AddBox(glm::translate(glm::mat4(1.0f), p), Vector3(0), size, obstacle);
  };
  box({0, -0.5f, 0}, {150, 1, 150}, false);
  for (int i = 0; i < 12; ++i)
    box({-60.0f + 24.0f * static_cast<float>(i % 6), 0.1f - 0.5f, i < 6 ? -40.0f : 40.0f}, {10, 1, 10}, false);
  for (int i = 0; i < 300; ++i) box({Random::Range(-73.0f, 73.0f), 1.5f, Random::Range(-73.0f, 73.0f)}, {1, 3, 1}, true);
  for (int i = 0; i < 24; ++i) box({Random::Range(-70.0f, 70.0f), 2, Random::Range(-70.0f, 70.0f)}, {6, 4, 6}, true);
  if (extraZone) box({12, 0.1f - 0.5f, 0}, {10, 1, 10}, false);
  return geometry;
}

void BM_BakeCamp(benchmark::State& state) {
  const NavMeshGeometry geometry = CampGeometry(false);
  std::string error;
  int polygons = 0, vertices = 0, tiles = 0;
  for (auto _ : state) {
    auto mesh = BuildNavMesh(geometry, NavMeshBuildSettings{}, error);
    if (!mesh) {
      state.SkipWithError(error.c_str());
      return;
    }
    polygons = mesh->polygonCount();
    tiles = mesh->tileCount();
    const dtNavMesh& navMesh = mesh->mesh();
    vertices = 0;
    for (int i = 0; i < navMesh.getMaxTiles(); ++i)
      if (const dtMeshTile* tile = navMesh.getTile(i); tile && tile->header) vertices = std::max(vertices, tile->header->vertCount);
  }
  state.counters["polygons"] = polygons;
  state.counters["tiles"] = tiles;
  state.counters["maxTileVertices"] = vertices;
  state.counters["cells"] = (150.0 * 6) * (150.0 * 6);
}
BENCHMARK(BM_BakeCamp)->Unit(benchmark::kMillisecond);

// The re-bake of a zone opening and closing in that camp: only the tiles the zone's floor
// touches are baked again (what a surface does when its colliders change).
void BM_ReBakeCampZone(benchmark::State& state) {
  const NavMeshGeometry closed = CampGeometry(false), open = CampGeometry(true);
  const NavMeshBuildSettings settings;
  std::string error;
  auto mesh = BuildNavMesh(closed, settings, error);
  if (!mesh) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<NavTile> tiles;
  AppendTilesTouching(open.BoundsOf(open.triangleCount() - 12, open.triangleCount()), settings, tiles);
  bool isOpen = false;
  for (auto _ : state) {
    isOpen = !isOpen;
    if (!RebuildNavMeshTiles(isOpen ? open : closed, settings, tiles, *mesh, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["tiles"] = static_cast<double>(tiles.size());
}
BENCHMARK(BM_ReBakeCampZone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The battle at its peak: thirty allies of every kind chasing a wave of thirty enemies of every
// kind, blows struck and homing projectiles in flight, the player fighting among them. Whole
// engine frames (all game logic, crowd and physics) with p50/p99, the share of each frame step,
// heap allocations per warm frame and peak memory; beside them a bare dtCrowd::update of the same
// sixty agents (same mesh, same agent settings, the same destinations each frame), timed in the
// same run.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/packages/Health.h"
#include "engine/core/Json.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/AllySoldier.h"
#include "game/combat/BattleController.h"
#include "game/combat/Projectile.h"
#include "game/combat/Soldier.h"
#include "game/core/Manager.h"

using namespace engine;

namespace {

constexpr int kPerSide = 30;
constexpr float kFloor = 80;

const Json kSturdy = {{"Health", {{"maxHealth", 1000000}, {"currentHealth", 1000000}}}};

// "A7" and the like, built without the string operator+ that GCC 12 misreads (-Wrestrict).
std::string Name(const char* side, int i) { return std::string(side).append(std::to_string(i)); }

Json Unit(const std::string& prefab, const std::string& name, float x, float z) {
  return {{"prefab", "prefabs/" + prefab}, {"name", name}, {"position", {x, 0, z}}, {"overrides", kSturdy}};
}

// The player of the shipped camp level, made sturdy, standing among the enemies.
Json CampPlayer(float x, float z) {
  std::ifstream in(AssetDatabase::root() + "/scenes/camp.scene.json");
  std::stringstream text;
  text << in.rdbuf();
  const Json camp = ParseJson(text.str(), "camp.scene.json");
  for (const Json& o : camp["objects"])
    if (o.value("name", "") == "Player") {
      Json player = o;
      player["position"] = {x, 0, z};
      for (Json& c : player["components"])
        if (c["type"] == "Health") c["maxHealth"] = c["currentHealth"] = 1000000;
      return player;
    }
  return Json::object();
}

// The battle ground: the manager with its pools and battle controller, a walkable floor, the
// allies at the camp side and the wave in the battle area (shown by SwitchToBattle).
void LoadBattle() {
  AssetDatabase::LoadProjectSettings();
  Runtime::BeginRun();
  AssetDatabase::AddInline("data/bench/SoldierDead", Json{{"type", "TransformEvent"}}, "SoldierDead.asset.json");
  AssetDatabase::AddInline("data/bench/AllWavesClear", Json{{"type", "VoidEvent"}}, "AllWavesClear.asset.json");
  Json keys = Json::array();
  for (int i = 0; i < 10; ++i) keys.push_back(nullptr);
  keys.push_back({{"asset", "data/pools/FireProjectile"}});
  keys.push_back({{"asset", "data/pools/PurpleProjectile"}});
  const char* kinds[] = {"Blue", "Red", "Purple"};
  Json enemies = Json::array();
  Json objects = Json::array();
  objects.push_back(
      {{"name", "Manager"},
       {"components", {{{"type", "Manager"}}}},
       {"children",
        {{{"name", "PoolManager"}, {"components", {{{"type", "PoolManager"}, {"scriptablePooledObjects", keys}}}}},
         {{"name", "BattleController"},
          {"components",
           {{{"type", "BattleController"},
             {"soldierDead", {{"asset", "data/bench/SoldierDead"}}},
             {"allWavesClear", {{"asset", "data/bench/AllWavesClear"}}},
             {"battleArea", {{"ref", "BattleArea"}}},
             {"homeTown", {{"ref", "Camp"}}}}}}}}}});
  objects.push_back({{"name", "Camp"}});
  objects.push_back({{"name", "Floor"},
                     {"layer", "Ground"},
                     {"position", {0, -0.5, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {kFloor, 1, kFloor}}}}}});
  objects.push_back({{"name", "Nav"}, {"components", {{{"type", "NavMeshSurface"}, {"walkableLayers", {"Ground"}}}}}});
  for (int i = 0; i < kPerSide; ++i) {
    const float x = static_cast<float>(i % 10) * 2.5f - 12, row = static_cast<float>(i / 10) * 2;
    objects.push_back(Unit(std::string("Ally").append(kinds[i % 3]), Name("A", i), x, -8 - row));
    enemies.push_back(Unit(std::string("Soldier").append(kinds[i % 3]), Name("E", i), x, 4 + row));
  }
  objects.push_back(CampPlayer(0, 2));
  Json wave{{"name", "Wave1"},
            {"components",
             {{{"type", "Wave"}, {"interval", 0}},
              {{"type", "TransformEventListener"},
               {"gameEvent", {{"asset", "data/bench/SoldierDead"}}},
               {"eventResponse", {{{"target", "BattleArea/Wave1"}, {"method", "Wave.SoldierDeathCallback"}}}}}}},
            {"children", enemies}};
  objects.push_back({{"name", "BattleArea"}, {"active", false}, {"children", {wave}}});
  AssetDatabase::AddInline("scenes/bench_battle", Json{{"name", "battle"}, {"objects", objects}}, "battle.scene.json");
  SceneManager::LoadSceneNow("scenes/bench_battle");
  Runtime::Step();
  game::BattleController* battle = game::Manager::BattleController();
  for (int i = 0; i < kPerSide; ++i) {
    auto* ally = GameObject::Find(Name("A", i))->GetComponent<game::AllySoldier>();
    battle->AddAvailableSoldier(*ally);
  }
  battle->SwitchToBattle();
}

std::vector<NavMeshAgent*> Agents() {
  std::vector<NavMeshAgent*> out;
  for (int i = 0; i < kPerSide; ++i)
    for (const char* side : {"A", "E"})
      if (GameObject* go = GameObject::Find(Name(side, i)))
        if (auto* a = go->GetComponent<NavMeshAgent>()) out.push_back(a);
  return out;
}

int Attacking() {
  int n = 0;
  for (GameObject* go : World::Objects())
    if (auto* s = go->GetComponent<game::Soldier>(); s && go->activeInHierarchy() && s->attacking()) ++n;
  return n;
}

// Projectiles out of their pools (in a thrower's hand or flying), and those flying.
void CountProjectiles(long long& out, long long& flying) {
  for (GameObject* go : World::Objects())
    if (go->activeInHierarchy())
      if (auto* p = go->GetComponent<game::Projectile>()) {
        ++out;
        flying += p->isSeeking();
      }
}

// The same agents in a bare crowd on the same floor: each frame every agent gets the destination
// ours has (or stops when ours has no path), then one dtCrowd::update.
class BareCrowd {
 public:
  explicit BareCrowd(const std::vector<NavMeshAgent*>& agents) : _agents(agents), _targets(agents.size(), Vector3(1e9f)) {
    NavMeshGeometry geometry;
    geometry.AddBox(glm::translate(glm::mat4(1.0f), Vector3(0, -0.5f, 0)), Vector3(0), Vector3(kFloor, 1, kFloor), false);
    std::string error;
    _mesh = BuildNavMesh(geometry, NavMeshBuildSettings{}, error);
    _crowd = dtAllocCrowd();
    _crowd->init(static_cast<int>(agents.size()) + 4, 0.5f, &_mesh->mesh());
    dtObstacleAvoidanceParams params;
    std::memcpy(&params, _crowd->getObstacleAvoidanceParams(0), sizeof(params));
    params.velBias = 0.5f;
    struct Quality { unsigned char divs, rings, depth; };
    static constexpr Quality kQualities[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 2}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
      params.adaptiveDivs = kQualities[i].divs;
      params.adaptiveRings = kQualities[i].rings;
      params.adaptiveDepth = kQualities[i].depth;
      _crowd->setObstacleAvoidanceParams(i, &params);
    }
    for (const NavMeshAgent* a : agents) {
      dtCrowdAgentParams p;
      std::memset(&p, 0, sizeof(p));
      p.radius = a->radius;
      p.height = a->height;
      p.maxAcceleration = a->acceleration;
      p.maxSpeed = a->speed;
      p.collisionQueryRange = std::max(a->radius, 0.1f) * 12;
      p.pathOptimizationRange = std::max(a->radius, 0.1f) * 30;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
      if (a->avoidance != AvoidanceQuality::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a->avoidance) - 1);
      }
      const Vector3 at = a->transform().position();
      _crowd->addAgent(&at.x, &p);
    }
  }
  ~BareCrowd() { dtFreeCrowd(_crowd); }
  // Outside the timing: the destinations of this frame.
  void Mirror() {
    for (std::size_t i = 0; i < _agents.size(); ++i) {
      const NavMeshAgent* a = _agents[i];
      const int index = static_cast<int>(i);
      if (!a->isActiveAndEnabled() || !a->hasPath()) {
        if (_targets[i].x < 1e8f) _crowd->resetMoveTarget(index);
        _targets[i] = Vector3(1e9f);
        continue;
      }
      const Vector3 d = a->destination();
      if (glm::length(d - _targets[i]) < 0.05f) continue;
      _targets[i] = d;
      if (auto hit = _mesh->Nearest(d, 2)) _crowd->requestMoveTarget(index, hit->polygon, &hit->position.x);
    }
  }
  void Update() { _crowd->update(1.0f / 60.0f, nullptr); }

 private:
  std::vector<NavMeshAgent*> _agents;
  std::vector<Vector3> _targets;
  std::unique_ptr<NavMeshData> _mesh;
  dtCrowd* _crowd = nullptr;
};

// Whole frames of the battle; the counters add the bare crowd's time for the same agents and the
// ratio of the whole battle frame to it.
void BM_BattleAtPeak(benchmark::State& state) {
  LoadBattle();
  for (int i = 0; i < 240; ++i) Runtime::Step();  // warm: the allies reach the wave, throws begin
  std::vector<NavMeshAgent*> agents = Agents();
  BareCrowd bare(agents);
  for (int i = 0; i < 120; ++i) {
    bare.Mirror();
    bare.Update();
    Runtime::Step();
  }
  double bareSeconds = 0, ourSeconds = 0;
  long long frames = 0, projectiles = 0, flying = 0, attacking = 0;
  camp::bench::TimeFrames(state, [&] {
    const camp::bench::Clock::time_point start = camp::bench::Clock::now();
    Runtime::Step();
    const double battle = std::chrono::duration<double>(camp::bench::Clock::now() - start).count();
    bare.Mirror();
    const camp::bench::Clock::time_point bareStart = camp::bench::Clock::now();
    bare.Update();
    bareSeconds += std::chrono::duration<double>(camp::bench::Clock::now() - bareStart).count();
    ourSeconds += battle;
    if (++frames % 16 == 0) {
      CountProjectiles(projectiles, flying);
      attacking += Attacking();
    }
    return battle;
  });
  const double n = static_cast<double>(frames);
  state.counters["battle_us"] = ourSeconds / n * 1e6;
  state.counters["bare_crowd_us"] = bareSeconds / n * 1e6;
  state.counters["battle/bare"] = ourSeconds / bareSeconds;
  state.counters["agents"] = static_cast<double>(agents.size());
  state.counters["projectiles_out"] = static_cast<double>(projectiles) / (n / 16);
  state.counters["projectiles_flying"] = static_cast<double>(flying) / (n / 16);
  state.counters["attacking"] = static_cast<double>(attacking) / (n / 16);
  Runtime::EndRun();
}
BENCHMARK(BM_BattleAtPeak)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();

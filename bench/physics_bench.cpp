// Physics queries and triggers: sphere overlaps among many colliders (our world, Bullet's
// btCollisionWorld with a btDbvtBroadphase, and a brute-force scan, in one program and run, with
// the hit sets checked equal first), trigger detection per physics step, character controller
// moves against the controller's former distance search, and heap use once warm.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kStatic = 3000;
constexpr int kMoving = 300;
constexpr int kCount = kStatic + kMoving;
constexpr int kQueries = 500;
constexpr float kArea = 100;
constexpr float kQueryRadius = 1.5f;
constexpr float kSphereRadius = 0.4f;
constexpr float kBoxHalf = 0.4f;

// The scene shared by the three implementations: even items are spheres, odd ones boxes; the
// last kMoving items move each frame.
struct Scene {
  std::vector<Vector3> positions;
  std::vector<Vector3> velocities;
  std::vector<Vector3> queries;
  std::mt19937 rng{12345};

  Scene() {
    std::uniform_real_distribution<float> place(0, kArea), speed(-0.05f, 0.05f);
    for (int i = 0; i < kCount; ++i) {
      positions.push_back({place(rng), place(rng) * 0.01f, place(rng)});
      velocities.push_back(i >= kStatic ? Vector3(speed(rng), 0, speed(rng)) : Vector3(0));
    }
    queries.resize(kQueries);
    NextFrame();
  }
  static bool IsSphere(int i) { return i % 2 == 0; }
  // Moves the moving items (bouncing off the area's edges) and draws new query centres.
  void NextFrame() {
    for (int i = kStatic; i < kCount; ++i) {
      Vector3& p = positions[static_cast<std::size_t>(i)];
      Vector3& v = velocities[static_cast<std::size_t>(i)];
      p += v;
      if (p.x < 0 || p.x > kArea) v.x = -v.x;
      if (p.z < 0 || p.z > kArea) v.z = -v.z;
    }
    std::uniform_real_distribution<float> place(0, kArea);
    for (Vector3& q : queries) q = {place(rng), 0.5f, place(rng)};
  }
};

// The exact sphere test the peers use (the same arithmetic as ours for spheres and unrotated boxes).
bool Touches(int i, const Vector3& at, const Vector3& c, float r) {
  if (Scene::IsSphere(i)) {
    const Vector3 d = c - at;
    const float reach = r + kSphereRadius;
    return glm::dot(d, d) <= reach * reach;
  }
  const Vector3 outside = glm::max(glm::abs(c - at) - Vector3(kBoxHalf), Vector3(0));
  return glm::dot(outside, outside) <= r * r;
}

// ---- ours -----------------------------------------------------------------------------------

struct Ours {
  std::vector<Collider*> colliders;
  std::unordered_map<const Collider*, int> index;
  std::array<Collider*, 64> buffer{};

  // `cellSize`: the broadphase cell in world units. About three collider widths (2.5) suit this
  // scene; the engine's default is 4.
  Ours(const Scene& scene, float cellSize) {
    Runtime::BeginRun();
    Physics::SetBroadphaseCellSize(cellSize);
    for (int i = 0; i < kCount; ++i) {
      GameObject* go = GameObject::Create("Item");
      go->transform().SetPosition(scene.positions[static_cast<std::size_t>(i)]);
      Collider* c = nullptr;
      if (Scene::IsSphere(i)) {
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(kSphereRadius);
        c = s;
      } else {
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(Vector3(2 * kBoxHalf));
        c = b;
      }
      if (i >= kStatic) go->AddComponent<Rigidbody>()->isKinematic = true;
      colliders.push_back(c);
      index[c] = i;
    }
  }
  ~Ours() { Runtime::EndRun(); }
  void Move(const Scene& scene) {
    for (int i = kStatic; i < kCount; ++i)
      colliders[static_cast<std::size_t>(i)]->transform().SetPosition(scene.positions[static_cast<std::size_t>(i)]);
  }
  int Query(const Vector3& c) { return Physics::OverlapSphereNonAlloc(c, kQueryRadius, buffer); }
  std::vector<int> Hits(const Vector3& c) {
    std::vector<int> out;
    for (int k = 0, n = Query(c); k < n; ++k) out.push_back(index.at(buffer[static_cast<std::size_t>(k)]));
    std::sort(out.begin(), out.end());
    return out;
  }
};

// ---- Bullet -----------------------------------------------------------------------------------

struct Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btSphereShape sphere{kSphereRadius};
  btBoxShape box{btVector3(kBoxHalf, kBoxHalf, kBoxHalf)};
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  // Collects the proxies whose boxes touch the query box, then runs the exact test.
  struct Callback : btBroadphaseAabbCallback {
    Vector3 centre{0};
    int hits = 0;
    std::vector<int>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const btVector3& o = object->getWorldTransform().getOrigin();
      const int i = object->getUserIndex();
      if (Touches(i, Vector3(o.x(), o.y(), o.z()), centre, kQueryRadius)) {
        ++hits;
        if (out) out->push_back(i);
      }
      return true;
    }
  };

  explicit Bullet(const Scene& scene) {
    for (int i = 0; i < kCount; ++i) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(Scene::IsSphere(i) ? static_cast<btCollisionShape*>(&sphere) : &box);
      const Vector3& p = scene.positions[static_cast<std::size_t>(i)];
      object->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
      object->setUserIndex(i);
      if (i < kStatic) object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      world.addCollisionObject(object.get());
      objects.push_back(std::move(object));
    }
  }
  ~Bullet() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  void Move(const Scene& scene) {
    for (int i = kStatic; i < kCount; ++i) {
      btCollisionObject* o = objects[static_cast<std::size_t>(i)].get();
      const Vector3& p = scene.positions[static_cast<std::size_t>(i)];
      o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
      world.updateSingleAabb(o);
    }
  }
  int Query(const Vector3& c, std::vector<int>* out = nullptr) {
    Callback cb;
    cb.centre = c;
    cb.out = out;
    broadphase.aabbTest(btVector3(c.x - kQueryRadius, c.y - kQueryRadius, c.z - kQueryRadius),
                        btVector3(c.x + kQueryRadius, c.y + kQueryRadius, c.z + kQueryRadius), cb);
    return cb.hits;
  }
  std::vector<int> Hits(const Vector3& c) {
    std::vector<int> out;
    Query(c, &out);
    std::sort(out.begin(), out.end());
    return out;
  }
};

// ---- brute force ------------------------------------------------------------------------------

int BruteQuery(const Scene& scene, const Vector3& c, std::vector<int>* out = nullptr) {
  int hits = 0;
  for (int i = 0; i < kCount; ++i)
    if (Touches(i, scene.positions[static_cast<std::size_t>(i)], c, kQueryRadius)) {
      ++hits;
      if (out) out->push_back(i);
    }
  return hits;
}

constexpr float kTunedCell = 2.5f;
constexpr float kDefaultCell = 4.0f;

// Runs a few frames of all three side by side and compares every query's hit set.
bool HitSetsAgree(float cellSize, double& meanHits) {
  Scene scene;
  Ours ours(scene, cellSize);
  Bullet bullet(scene);
  long long total = 0, queries = 0;
  for (int frame = 0; frame < 5; ++frame) {
    scene.NextFrame();
    ours.Move(scene);
    bullet.Move(scene);
    for (const Vector3& q : scene.queries) {
      std::vector<int> brute;
      BruteQuery(scene, q, &brute);
      if (ours.Hits(q) != brute || bullet.Hits(q) != brute) return false;
      total += static_cast<long long>(brute.size());
      ++queries;
    }
  }
  meanHits = static_cast<double>(total) / static_cast<double>(queries);
  return true;
}

void ReportPerQuery(benchmark::State& state, long long frames, long long allocations, long long hits) {
  const double queries = static_cast<double>(frames) * kQueries;
  state.counters["per_query"] = benchmark::Counter(queries, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/query"] = static_cast<double>(allocations) / queries;
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["hits/query"] = static_cast<double>(hits) / queries;
}

// The agreement check, run once before any timing (it starts and ends its own engine run).
bool Checked(benchmark::State& state) {
  static double meanHits = 0;
  static const bool agree = HitSetsAgree(kTunedCell, meanHits) && HitSetsAgree(kDefaultCell, meanHits);
  if (!agree) state.SkipWithError("hit sets differ from the brute-force scan");
  state.counters["checked_hits/query"] = meanHits;
  return agree;
}

// Frames for the movers to cross the area many times (at 0.025 a frame on average, one crossing
// takes some 4,000) before timing, so the timed frames see the movers spread as they stay. (The
// grid no longer needs this to stop allocating: its storage is reserved from the colliders' sizes.)
constexpr int kCrossingFrames = 40000;

// Warms up with frames of `move` alone (the movers cross the area), then full frames (the query
// scratch reaches its working size); then times frames of `move` and `query` over each centre.
template <class Move, class Query>
void RunOverlapFrames(benchmark::State& state, Scene& scene, Move&& move, Query&& query) {
  for (int i = 0; i < kCrossingFrames; ++i) {
    scene.NextFrame();
    move();
  }
  auto frame = [&] {
    move();
    long long hits = 0;
    for (const Vector3& q : scene.queries) hits += query(q);
    return hits;
  };
  for (int i = 0; i < 2000; ++i) {
    scene.NextFrame();
    frame();
  }
  long long frames = 0, hits = 0;
  const long long before = camp::heap::Allocations();
  for (auto _ : state) {
    state.PauseTiming();
    scene.NextFrame();
    state.ResumeTiming();
    hits += frame();
    ++frames;
  }
  ReportPerQuery(state, frames, camp::heap::Allocations() - before, hits);
}

// One frame: move the 300, then 500 sphere overlaps of radius 1.5.
void BM_OverlapOurs(benchmark::State& state, float cellSize) {
  if (!Checked(state)) return;
  Scene scene;
  Ours ours(scene, cellSize);
  // A move alone is applied at the next query: warm-up frames run one.
  RunOverlapFrames(
      state, scene,
      [&] {
        ours.Move(scene);
        Physics::CheckSphere(Vector3(0), 0);
      },
      [&](const Vector3& q) { return ours.Query(q); });
}
BENCHMARK_CAPTURE(BM_OverlapOurs, cell_2_5, kTunedCell)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OverlapOurs, default_cell_4, kDefaultCell)->Unit(benchmark::kMicrosecond);
// Cells finer and coarser than the colliders: allocations must stay at zero there too.
BENCHMARK_CAPTURE(BM_OverlapOurs, cell_1, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OverlapOurs, cell_8, 8.0f)->Unit(benchmark::kMicrosecond);

// The frame's move and sync alone (one empty query makes the world read the moves).
void BM_OverlapOursMovesOnly(benchmark::State& state, float cellSize) {
  if (!Checked(state)) return;
  Scene scene;
  Ours ours(scene, cellSize);
  RunOverlapFrames(
      state, scene,
      [&] {
        ours.Move(scene);
        Physics::CheckSphere(Vector3(0), 0);
      },
      [&](const Vector3&) { return 0; });
}
BENCHMARK_CAPTURE(BM_OverlapOursMovesOnly, cell_2_5, kTunedCell)->Unit(benchmark::kMicrosecond);

void BM_OverlapBulletMovesOnly(benchmark::State& state) {
  if (!Checked(state)) return;
  Scene scene;
  Bullet bullet(scene);
  RunOverlapFrames(state, scene, [&] { bullet.Move(scene); }, [&](const Vector3&) { return 0; });
}
BENCHMARK(BM_OverlapBulletMovesOnly)->Unit(benchmark::kMicrosecond);

void BM_OverlapBullet(benchmark::State& state) {
  if (!Checked(state)) return;
  Scene scene;
  Bullet bullet(scene);
  RunOverlapFrames(
      state, scene, [&] { bullet.Move(scene); }, [&](const Vector3& q) { return bullet.Query(q); });
}
BENCHMARK(BM_OverlapBullet)->Unit(benchmark::kMicrosecond);

void BM_OverlapBruteForce(benchmark::State& state) {
  if (!Checked(state)) return;
  Scene scene;
  RunOverlapFrames(
      state, scene, [] {}, [&](const Vector3& q) { return BruteQuery(scene, q); });
}
BENCHMARK(BM_OverlapBruteForce)->Unit(benchmark::kMicrosecond);

// ---- triggers -----------------------------------------------------------------------------------

class Sensor : public Behaviour {
 public:
  int contacts = 0;
  void OnTriggerEnter(Collider&) override { ++contacts; }
  void OnTriggerExit(Collider&) override { --contacts; }
};

// One physics step of trigger detection: 500 moving kinematic bodies among 200 trigger volumes.
void BM_TriggerStep(benchmark::State& state) {
  Runtime::BeginRun();
  std::mt19937 rng(777);
  std::uniform_real_distribution<float> place(0, kArea), speed(-0.1f, 0.1f);
  for (int i = 0; i < 200; ++i) {
    GameObject* go = GameObject::Create("Volume");
    go->transform().SetPosition({place(rng), 0, place(rng)});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({3, 2, 3});
    box->isTrigger = true;
    go->AddComponent<Sensor>();
  }
  std::vector<Transform*> bodies;
  std::vector<Vector3> velocities;
  for (int i = 0; i < 500; ++i) {
    GameObject* go = GameObject::Create("Body");
    go->transform().SetPosition({place(rng), 0, place(rng)});
    go->AddComponent<SphereCollider>()->SetRadius(0.4f);
    go->AddComponent<Rigidbody>()->isKinematic = true;
    bodies.push_back(&go->transform());
    velocities.push_back({speed(rng), 0, speed(rng)});
  }
  auto move = [&] {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      Vector3 p = bodies[i]->position() + velocities[i];
      if (p.x < 0 || p.x > kArea) velocities[i].x = -velocities[i].x;
      if (p.z < 0 || p.z > kArea) velocities[i].z = -velocities[i].z;
      bodies[i]->SetPosition(p);
    }
  };
  for (int i = 0; i < 2000; ++i) {  // warm up: cells and contact lists reach their working size
    move();
    Physics::Simulate();
  }
  long long steps = 0;
  const long long before = camp::heap::Allocations();
  for (auto _ : state) {
    state.PauseTiming();
    move();
    state.ResumeTiming();
    Physics::Simulate();
    ++steps;
  }
  state.counters["allocs/step"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(steps);
  Runtime::EndRun();
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

// ---- character controller ---------------------------------------------------------------------

// The controller's move as it was before the closed-form capsule-to-box distance: the same passes,
// steps and push-outs, with the distance found by a golden-section search along the capsule's
// segment (up to 34 evaluations of the point-to-box distance). The peer of BM_ControllerMove.
namespace former {

float SqrDistanceToBox(const WorldShape& box, const Vector3& p) {
  const Vector3 d = p - box.center;
  const Vector3 l(glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2]));
  const Vector3 outside = glm::max(math::Abs(l) - box.half, Vector3(0));
  return glm::dot(outside, outside);
}

Vector3 ClosestOnBox(const WorldShape& box, const Vector3& p) {
  const Vector3 d = p - box.center;
  const Vector3 l = glm::clamp(Vector3(glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])),
                               -box.half, box.half);
  return box.center + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}

float SqrDistanceSegmentBox(const Vector3& a, const Vector3& b, const WorldShape& box, float& bestT) {
  const Vector3 d = b - a;
  auto f = [&](float t) { return SqrDistanceToBox(box, a + d * t); };
  float best = f(0);
  bestT = 0;
  if (glm::dot(d, d) < 1e-12f) return best;
  if (const float fb = f(1); fb < best) best = fb, bestT = 1;
  constexpr float kRatio = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 32; ++i) {
    if (f1 < best) best = f1, bestT = x1;
    if (f2 < best) best = f2, bestT = x2;
    if (f1 <= f2) {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - kRatio * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + kRatio * (hi - lo);
      f2 = f(x2);
    }
  }
  return best;
}

// Boxes only: the benchmark's scene has nothing else.
float CapsuleGap(const Vector3& a, const Vector3& b, float r, const WorldShape& s, Vector3& normal) {
  float t = 0;
  const float d2 = SqrDistanceSegmentBox(a, b, s, t);
  if (d2 > 1e-10f) {
    const Vector3 p = a + (b - a) * t;
    const Vector3 d = p - ClosestOnBox(s, p);
    normal = d / glm::length(d);
    return std::sqrt(d2) - r;
  }
  const Vector3 da = a - s.center, db = b - s.center;
  float bestPush = std::numeric_limits<float>::max();
  normal = Vector3(0, 1, 0);
  for (int i = 0; i < 3; ++i) {
    const float la = glm::dot(da, s.axes[i]), lb = glm::dot(db, s.axes[i]);
    const float up = s.half[i] + r - std::min(la, lb);
    const float down = s.half[i] + r + std::max(la, lb);
    if (up < bestPush) bestPush = up, normal = s.axes[i];
    if (down < bestPush) bestPush = down, normal = -s.axes[i];
  }
  return -bestPush;
}

struct Controller {
  explicit Controller(CharacterController* c) : cc(c) {}
  CharacterController* cc;
  bool grounded = true;  // the scene settles it onto the floor first
  int flags = 0;
  std::vector<int> solids;

  void Resolve(const Vector3& a, const Vector3& b, float r, Vector3& moved) {
    const float groundCos = std::cos(std::clamp(cc->slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad) - 1e-4f;
    for (int iteration = 0; iteration < 4; ++iteration) {
      bool pushed = false;
      for (int slot : solids) {
        Vector3 normal;
        const float gap = CapsuleGap(a + moved, b + moved, r, PhysicsWorld::entry(slot).shape, normal);
        if (gap >= 0.01f) continue;
        flags |= normal.y >= groundCos ? 4 : normal.y <= -0.7f ? 2 : 1;
        if (gap < 0) {
          moved += normal * -gap;
          pushed = true;
        }
      }
      if (!pushed) break;
    }
  }
  void Pass(const Vector3& a, const Vector3& b, float r, const Vector3& delta, Vector3& moved) {
    const float length = glm::length(delta);
    if (length < 1e-7f) return;
    const int steps = std::clamp(static_cast<int>(std::ceil(length / std::max(r * 0.5f, 0.01f))), 1, 256);
    Bounds sweep = Bounds::FromMinMax(glm::min(a, b) - r, glm::max(a, b) + r);
    sweep.center += moved;
    Bounds end = sweep;
    end.center += delta;
    sweep.Encapsulate(end);
    sweep.extents += Vector3(r + 0.01f);
    solids.clear();
    for (int slot : PhysicsWorld::Candidates(sweep)) {
      const PhysicsWorld::Entry& e = PhysicsWorld::entry(slot);
      if (PhysicsWorld::Present(e) && !e.collider->isTrigger && !e.transform->IsChildOf(cc->transform())) solids.push_back(slot);
    }
    const Vector3 step = delta / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
      moved += step;
      Resolve(a, b, r, moved);
    }
  }
  void Move(const Vector3& motion) {
    if (glm::length(motion) < cc->minMoveDistance) return;
    PhysicsWorld::Sync();
    const WorldShape s = cc->worldShape();
    flags = 0;
    Vector3 moved(0);
    const Vector3 across(motion.x, 0, motion.z);
    const float climb = grounded && glm::length(across) > 1e-6f ? std::max(0.0f, cc->stepOffset) : 0.0f;
    Pass(s.p0, s.p1, s.radius, Vector3(0, climb, 0), moved);
    Pass(s.p0, s.p1, s.radius, across, moved);
    Pass(s.p0, s.p1, s.radius, Vector3(0, motion.y - climb, 0), moved);
    if (moved != Vector3(0)) cc->transform().SetPosition(cc->transform().position() + moved);
    grounded = (flags & 4) != 0;
  }
};

}  // namespace former

// A character standing on a floor beside a wall, walking into the wall at a slant: it slides along
// it and keeps to the floor (two boxes, the floor rotated slightly so both box paths are exact
// tests of a rotated box). Every 40 moves it goes back to the start.
struct WalkIntoWall {
  static constexpr int kLoop = 40;
  const Vector3 start{0, 0, 0};
  const Vector3 motion{0.09f, -0.2f, 0.04f};  // a frame of walking with gravity
  CharacterController* cc = nullptr;
  long long moves = 0;

  WalkIntoWall() {
    Runtime::BeginRun();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->transform().SetEulerAngles({0, 10, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({2, 1.5f, 0});
    wall->AddComponent<BoxCollider>()->SetSize({1, 3, 10});
    GameObject* player = GameObject::Create("Player");
    player->transform().SetPosition(start);
    cc = player->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    cc->Move({0, -0.01f, 0});  // settle onto the floor: grounded from here on
  }
  ~WalkIntoWall() { Runtime::EndRun(); }
  template <class MoveFn>
  void Next(MoveFn&& move) {
    if (moves++ % kLoop == 0) cc->transform().SetPosition(start);
    move(motion);
  }
};

// Runs both paths over the same moves from the same start; every position must agree within 1e-5.
bool ControllerPathsAgree() {
  std::vector<Vector3> ours, peer;
  {
    WalkIntoWall scene;
    for (int i = 0; i < 400; ++i) {
      scene.Next([&](const Vector3& m) { scene.cc->Move(m); });
      ours.push_back(scene.cc->transform().position());
    }
  }
  {
    WalkIntoWall scene;
    former::Controller old(scene.cc);
    for (int i = 0; i < 400; ++i) {
      scene.Next([&](const Vector3& m) { old.Move(m); });
      peer.push_back(scene.cc->transform().position());
    }
  }
  for (std::size_t i = 0; i < ours.size(); ++i)
    if (glm::length(ours[i] - peer[i]) > 1e-5f) return false;
  return ours.back().x > 0.9f && ours.back().x < 1.01f;  // it slid along the wall
}

void BM_ControllerMove(benchmark::State& state) {
  static const bool agree = ControllerPathsAgree();
  if (!agree) {
    state.SkipWithError("the controller's paths end in different places");
    return;
  }
  const bool formerPath = state.range(0) != 0;
  WalkIntoWall scene;
  former::Controller old(scene.cc);
  for (int i = 0; i < 200; ++i) scene.Next([&](const Vector3& m) { formerPath ? old.Move(m) : (void)scene.cc->Move(m); });
  const long long before = camp::heap::Allocations();
  for (auto _ : state) {
    if (formerPath) scene.Next([&](const Vector3& m) { old.Move(m); });
    else scene.Next([&](const Vector3& m) { scene.cc->Move(m); });
  }
  state.counters["allocs/move"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(scene.moves);
}
BENCHMARK(BM_ControllerMove)->ArgName("former")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

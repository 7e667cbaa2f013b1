/*
 * Answers sphere overlap and sphere cast queries in two stages. A collector brings the physics
 * world up to date, narrows the colliders through the grid, tests exact shapes and leaves sorted
 * results in one shared scratch state; the public method then copies out what its caller asked
 * for. The next query of the same kind overwrites those results, and no lock guards them. Static
 * initialisation also hooks the trigger step and the dispatch switch into the frame phases.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Sweeps longer than this are cut to it (an infinite cast still covers any real scene).
constexpr float kMaxCastDistance = 1e6f;

struct Settings {
  Vector3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
};

struct QueryState {
  Settings settings;
  std::vector<std::pair<std::uint64_t, Collider*>> found;
  std::vector<int> ids;  // an overlap's shape hits (room for every collider and one more)
  struct Hit {
    std::uint64_t seq;
    RaycastHit hit;
  };
  std::vector<Hit> hits;
};

QueryState& State() {
  static QueryState state;
  // Registered once, on the first call. The callback empties the result lists but keeps their
  // capacity, and puts every setting back to its default.
  static const bool registered = Statics::Register([] {
    State().settings = Settings{};
    State().found.clear();
    State().hits.clear();
  });
  (void)registered;
  return state;
}

// Dispatch is on only from RunStart to RunEnd: a step outside a run still updates the contact list
// but calls no trigger callbacks.
const bool kHooked = Runtime::AddHook(FramePhase::Triggers, 0, [] { PhysicsWorld::Step(); }) &&
                     Runtime::AddHook(FramePhase::RunStart, 0, [] { PhysicsWorld::SetDispatchEnabled(true); }) &&
                     Runtime::AddHook(FramePhase::RunEnd, 0, [] { PhysicsWorld::SetDispatchEnabled(false); });

bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && State().settings.queriesHitTriggers);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gives a query's scratch room for every collider, so no query of a warm world allocates. The room
// grows when colliders are added, by doubling: a pool handing out new objects one at a time does
// not make every query after each of them allocate.
template <class T>
void RoomForAll(std::vector<T>& scratch) {
  // Slots bound the number of hits, since a collider holds one slot. With capacity 100 and 101
  // slots this reserves max(101, 200) = 200, so the next 99 new slots cost no allocation.
  if (scratch.capacity() < PhysicsWorld::slotCount())
    scratch.reserve(std::max(PhysicsWorld::slotCount(), 2 * scratch.capacity()));
}

bool Accepts(const PhysicsWorld::Entry& e, LayerMask mask, bool triggers) {
  return PhysicsWorld::Present(e) && mask.Contains(e.object->layer) && (triggers || !e.collider->isTrigger);
}

// Fills State().found with the overlapping colliders in registration order. A hit reads the
// cell's copy of the box and the small table of what queries need; the object only for a mask
// that leaves out some layers, the collider only when triggers are left out.
void CollectOverlaps(const Vector3& position, float radius, LayerMask mask, QueryTriggerInteraction q) {
  auto& found = State().found;
  found.clear();
  // The negated comparison also rejects a NaN radius, which `radius < 0` would let through. The
  // list is already cleared, so a rejected query reports nothing instead of the previous results.
  if (!(radius >= 0) || !Finite(position)) return;
  // Must precede every read of slots and shapes below. It picks up moved transforms and newly
  // added colliders; a shape field edited on an older collider that has not moved waits for
  // SyncTransforms or the next step.
  PhysicsWorld::Sync();
  const bool triggers = HitsTriggers(q);
  const bool everyLayer = mask.value == Physics::AllLayers;
  RoomForAll(found);
  std::vector<int>& ids = State().ids;
  // Resized, not reserved, because the grid receives only a raw pointer to write through.
  if (ids.size() < PhysicsWorld::slotCount() + 1) ids.resize(std::max(PhysicsWorld::slotCount() + 1, 2 * ids.size()));
  // Spheres and axis-aligned boxes are decided from the cells' copies; other shapes from the entry.
  struct Sphere {
    Vector3 center;
    float radius;
  };
  const Sphere sphere{position, radius};
  // Captures nothing, so the sphere travels through the context pointer; it is a local that
  // outlives the CollectSphere call.
  const SpatialGrid::ExactTest exact = [](const void* context, int slot) {
    const auto& s = *static_cast<const Sphere*>(context);
    return shapes::OverlapsSphere(PhysicsWorld::entry(slot).shape, s.center, s.radius);
  };
  const std::size_t n = PhysicsWorld::grid().CollectSphere(position, radius, exact, &sphere, ids.data());
  const PhysicsWorld::Hot* hot = PhysicsWorld::hot();
  for (std::size_t i = 0; i < n; ++i) {
    const PhysicsWorld::Hot& h = hot[ids[i]];
    // `present` comes first because a freed slot's record is reset; the later tests follow its
    // pointers.
    if (!h.present || (!everyLayer && !mask.Contains(h.object->layer)) || (!triggers && h.collider->isTrigger)) continue;
    found.emplace_back(h.seq, h.collider);
  }
  // Slot order would not do: freed slots are reused, so the newest collider may sit in slot 0. Its
  // seq is still the highest, and no two are equal.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Fills State().hits with the sweep's hits, nearest first.
void CollectCastHits(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, LayerMask mask,
                     QueryTriggerInteraction q) {
  auto& hits = State().hits;
  hits.clear();
  if (!(radius >= 0) || !(maxDistance >= 0) || !Finite(origin) || !Finite(direction)) return;
  const Vector3 dir = math::Normalized(direction);
  // Cuts the default Infinity to 1e6; an infinite reach times a zero component of `dir` would put
  // NaN into the box below. A direction without length gives reach 0, which tests the starting
  // sphere alone.
  const float reach = glm::dot(dir, dir) > 0 ? std::min(maxDistance, kMaxCastDistance) : 0.0f;
  PhysicsWorld::Sync();
  const bool triggers = HitsTriggers(q);
  RoomForAll(hits);
  // One box around both ends of the sweep. For a diagonal cast it takes in far more than the path,
  // so each candidate still needs the exact SphereCast.
  Bounds sweep{origin, Vector3(radius)};
  sweep.Encapsulate(Bounds{origin + dir * reach, Vector3(radius)});
  // The span views the world's own scratch list, which the next Candidates call overwrites.
  const std::span<const int> candidates = PhysicsWorld::Candidates(sweep);
  const PhysicsWorld::Entry* entries = PhysicsWorld::entries();
  for (int slot : candidates) {
    const PhysicsWorld::Entry& e = entries[slot];
    if (!Accepts(e, mask, triggers)) continue;
    RaycastHit hit;
    if (!shapes::SphereCast(e.shape, origin, radius, dir, reach, hit.distance, hit.point, hit.normal)) continue;
    hit.collider = e.collider;
    hits.push_back({e.seq, hit});
  }
  // std::sort is not stable, so ties need seq: two colliders overlapping the start both have
  // distance 0, and seq 3 comes before seq 7.
  std::sort(hits.begin(), hits.end(), [](const QueryState::Hit& a, const QueryState::Hit& b) {
    return a.hit.distance != b.hit.distance ? a.hit.distance < b.hit.distance : a.seq < b.seq;
  });
}

}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

Vector3 Physics::gravity() { return State().settings.gravity; }
void Physics::SetGravity(const Vector3& g) { State().settings.gravity = g; }
bool Physics::queriesHitTriggers() { return State().settings.queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { State().settings.queriesHitTriggers = hit; }

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
  CollectOverlaps(position, radius, mask, triggers);
  std::vector<Collider*> out;
  out.reserve(State().found.size());
  for (const auto& f : State().found) out.push_back(f.second);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results, LayerMask mask,
                                   QueryTriggerInteraction triggers) {
  CollectOverlaps(position, radius, mask, triggers);
  // A return equal to `results.size()` may mean that more were found. Elements from n on keep
  // their old values.
  const std::size_t n = std::min(results.size(), State().found.size());
  for (std::size_t i = 0; i < n; ++i) results[i] = State().found[i].second;
  return static_cast<int>(n);
}

bool Physics::CheckSphere(const Vector3& position, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
  CollectOverlaps(position, radius, mask, triggers);
  // Costs as much as a full overlap query, since the collection does not stop at the first hit.
  return !State().found.empty();
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  CollectCastHits(origin, radius, direction, maxDistance, mask, triggers);
  std::vector<RaycastHit> out;
  out.reserve(State().hits.size());
  for (const auto& h : State().hits) out.push_back(h.hit);
  return out;
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask mask,
                                QueryTriggerInteraction triggers) {
  CollectCastHits(origin, radius, direction, maxDistance, mask, triggers);
  // The hits are sorted by now, so a short buffer loses the farthest ones.
  const std::size_t n = std::min(results.size(), State().hits.size());
  for (std::size_t i = 0; i < n; ++i) results[i] = State().hits[i].hit;
  return static_cast<int>(n);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  CollectCastHits(origin, radius, direction, maxDistance, mask, triggers);
  // Every hit is collected and sorted even though only the first is used.
  if (State().hits.empty()) return false;
  hit = State().hits.front().hit;
  return true;
}

void Physics::SyncTransforms() { PhysicsWorld::SyncAll(); }
// Does nothing when called from a trigger callback, because a step already under way returns at
// once.
void Physics::Simulate() { PhysicsWorld::Step(); }
// Refiles all colliders from their stored boxes without reading poses again.
void Physics::SetBroadphaseCellSize(float size) { PhysicsWorld::SetCellSize(size); }

}  // namespace engine

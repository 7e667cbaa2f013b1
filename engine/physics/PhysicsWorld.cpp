#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kDefaultCellSize = 4.0f;

struct BodyCount {
  int rigidbodies = 0;
  int controllers = 0;
};

struct WorldState {
  std::vector<PhysicsWorld::Entry> entries;
  std::vector<int> freeSlots;
  SpatialGrid grid{kDefaultCellSize};
  std::uint64_t nextSeq = 1;
  std::uint64_t syncedStamp = ~std::uint64_t{0};
  std::uint64_t bodyEpoch = 1;
  std::uint64_t syncedBodyEpoch = 0;
  std::unordered_map<const GameObject*, BodyCount> bodies;
  std::uint32_t mark = 0;
  std::vector<int> candidates;
  std::vector<PhysicsWorld::Contact> contacts, next;
  std::vector<PhysicsWorld::Event> exits, enters;
  bool stepping = false;
  bool dispatch = false;
};

WorldState& State() {
  static WorldState state;
  static const bool registered = Statics::Register([] { PhysicsWorld::Reset(); });
  (void)registered;
  return state;
}

// A fresh query mark; on wrap-around every entry's mark is cleared so no stale mark matches.
std::uint32_t NextMark(WorldState& s) {
  if (++s.mark == 0) {
    for (PhysicsWorld::Entry& e : s.entries) e.mark = 0;
    s.mark = 1;
  }
  return s.mark;
}

}  // namespace

const PhysicsWorld::Entry& PhysicsWorld::entry(int slot) { return State().entries[static_cast<std::size_t>(slot)]; }

bool PhysicsWorld::Present(const Entry& e) {
  return e.collider && e.collider->enabled() && e.object->activeInHierarchy();
}

const GameObject* PhysicsWorld::FindBodyOwner(const Entry& e) {
  const auto& bodies = State().bodies;
  if (bodies.empty()) return nullptr;
  if (auto it = bodies.find(e.object); it != bodies.end() && it->second.controllers > 0) return e.object;
  for (const Transform* t = e.transform; t; t = t->parent())
    if (auto it = bodies.find(&t->gameObject()); it != bodies.end() && it->second.rigidbodies > 0) return it->first;
  return nullptr;
}

void PhysicsWorld::Refresh(Entry& e, bool bodiesChanged) {
  WorldState& s = State();
  bool moved = false;
  for (const Transform* t = e.transform; t && !moved; t = t->parent()) moved = t->changedAt() > e.syncedAt;
  const Collider::LocalKey key = e.collider->localKey();
  if (moved || !(key == e.key)) {
    e.key = key;
    e.shape = e.collider->ShapeFor(e.transform->localToWorldMatrix());
    e.aabb = e.shape.Aabb();
    const SpatialGrid::CellRect cells = s.grid.RectOf(e.aabb);
    if (!(cells == e.cells)) {
      const int slot = static_cast<int>(&e - s.entries.data());
      s.grid.Remove(slot, e.cells);
      s.grid.Insert(slot, cells);
      e.cells = cells;
    }
  }
  if (moved || bodiesChanged) e.bodyOwner = FindBodyOwner(e);
  e.syncedAt = Transform::poseStamp();
}

void PhysicsWorld::Add(Collider& c) {
  WorldState& s = State();
  if (c._physicsSlot >= 0) return;
  int slot;
  if (!s.freeSlots.empty()) {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    slot = static_cast<int>(s.entries.size());
    s.entries.emplace_back();
  }
  Entry& e = s.entries[static_cast<std::size_t>(slot)];
  e = Entry{};
  e.collider = &c;
  e.transform = &c.transform();
  e.object = &c.gameObject();
  e.seq = s.nextSeq++;
  e.key = c.localKey();
  e.shape = c.ShapeFor(e.transform->localToWorldMatrix());
  e.aabb = e.shape.Aabb();
  e.cells = s.grid.RectOf(e.aabb);
  s.grid.Insert(slot, e.cells);
  e.bodyOwner = FindBodyOwner(e);
  e.syncedAt = Transform::poseStamp();
  c._physicsSlot = slot;
}

void PhysicsWorld::Remove(Collider& c) {
  WorldState& s = State();
  const int slot = c._physicsSlot;
  c._physicsSlot = -1;
  if (slot < 0 || static_cast<std::size_t>(slot) >= s.entries.size() || s.entries[static_cast<std::size_t>(slot)].collider != &c)
    return;
  Entry& e = s.entries[static_cast<std::size_t>(slot)];
  const std::uint64_t seq = e.seq;
  s.grid.Remove(slot, e.cells);
  e = Entry{};
  s.freeSlots.push_back(slot);

  // Contacts of the leaving collider end now; the other side hears the exit while `c` still exists.
  auto& contacts = s.contacts;
  std::vector<Ref<Collider>> others;
  for (const Contact& k : contacts)
    if (k.seqA == seq || k.seqB == seq) others.push_back(k.seqA == seq ? k.b : k.a);
  if (others.empty()) return;
  std::erase_if(contacts, [seq](const Contact& k) { return k.seqA == seq || k.seqB == seq; });
  if (!s.dispatch) return;
  const Ref<Collider> self(&c);
  for (const Ref<Collider>& other : others) {
    // A collider going away together with this one (the same destroyed tree) hears nothing.
    if (Collider* o = other.Get(); o && !o->gameObject().isDestroying()) Deliver(other, self, false);
  }
}

void PhysicsWorld::BodyChanged(const GameObject& object, bool controller, int delta) {
  WorldState& s = State();
  BodyCount& count = s.bodies[&object];
  (controller ? count.controllers : count.rigidbodies) += delta;
  if (count.controllers <= 0 && count.rigidbodies <= 0) s.bodies.erase(&object);
  ++s.bodyEpoch;
}

void PhysicsWorld::Sync() {
  const WorldState& s = State();
  if (Transform::poseStamp() == s.syncedStamp && s.bodyEpoch == s.syncedBodyEpoch) return;
  SyncAll();
}

void PhysicsWorld::SyncAll() {
  WorldState& s = State();
  const bool bodiesChanged = s.bodyEpoch != s.syncedBodyEpoch;
  for (Entry& e : s.entries)
    if (e.collider) Refresh(e, bodiesChanged);
  s.syncedStamp = Transform::poseStamp();
  s.syncedBodyEpoch = s.bodyEpoch;
}

std::span<const int> PhysicsWorld::Candidates(const Bounds& box) {
  WorldState& s = State();
  s.candidates.clear();
  const std::uint32_t mark = NextMark(s);
  s.grid.Query(s.grid.RectOf(box), [&](int slot) {
    Entry& e = s.entries[static_cast<std::size_t>(slot)];
    if (e.mark == mark) return;
    e.mark = mark;
    if (e.aabb.Intersects(box) && Present(e)) s.candidates.push_back(slot);
  });
  return s.candidates;
}

void PhysicsWorld::Detect() {
  WorldState& s = State();
  auto& next = s.next;
  next.clear();
  for (std::size_t ti = 0; ti < s.entries.size(); ++ti) {
    const Entry& t = s.entries[ti];
    if (!t.collider || !t.collider->isTrigger || !Present(t)) continue;
    const std::uint32_t mark = NextMark(s);
    s.grid.Query(t.cells, [&](int slot) {
      Entry& e = s.entries[static_cast<std::size_t>(slot)];
      if (e.mark == mark) return;
      e.mark = mark;
      if (static_cast<std::size_t>(slot) == ti || !t.aabb.Intersects(e.aabb) || !Present(e)) return;
      if (e.collider->isTrigger && e.seq < t.seq) return;  // found from that trigger's own pass
      if (!t.bodyOwner && !e.bodyOwner) return;
      if (t.object == e.object || (t.bodyOwner && t.bodyOwner == e.bodyOwner)) return;
      if (!shapes::Overlaps(t.shape, e.shape)) return;
      if (t.seq < e.seq) next.push_back({t.seq, e.seq, t.collider, e.collider});
      else next.push_back({e.seq, t.seq, e.collider, t.collider});
    });
  }
  std::sort(next.begin(), next.end(), [](const Contact& x, const Contact& y) {
    return x.seqA != y.seqA ? x.seqA < y.seqA : x.seqB < y.seqB;
  });
}

void PhysicsWorld::Step() {
  WorldState& s = State();
  if (s.stepping) return;
  s.stepping = true;
  SyncAll();
  Detect();
  WorldState& lists = s;
  lists.exits.clear();
  lists.enters.clear();
  // Both sets are sorted by (seqA, seqB): a merge finds the pairs that ended and began.
  std::size_t i = 0, j = 0;
  const auto& old = lists.contacts;
  const auto& now = lists.next;
  while (i < old.size() || j < now.size()) {
    const bool takeOld = j == now.size() || (i < old.size() && (old[i].seqA != now[j].seqA ? old[i].seqA < now[j].seqA
                                                                                           : old[i].seqB < now[j].seqB));
    const bool same = i < old.size() && j < now.size() && old[i].seqA == now[j].seqA && old[i].seqB == now[j].seqB;
    if (same) {
      ++i, ++j;
    } else if (takeOld) {
      lists.exits.push_back({false, old[i].a, old[i].b});
      ++i;
    } else {
      lists.enters.push_back({true, now[j].a, now[j].b});
      ++j;
    }
  }
  lists.contacts.swap(lists.next);
  if (s.dispatch) {
    for (const Event& ev : lists.exits) {
      Deliver(ev.a, ev.b, false);
      Deliver(ev.b, ev.a, false);
    }
    for (const Event& ev : lists.enters) {
      Deliver(ev.a, ev.b, true);
      Deliver(ev.b, ev.a, true);
    }
  }
  s.stepping = false;
}

void PhysicsWorld::Deliver(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool enter) {
  Collider* self = selfRef.Get();
  if (!self) return;
  GameObject& go = self->gameObject();
  // Index walk with liveness checks before each call: a callback may add components, disable
  // colliders, deactivate objects or (immediately) destroy either side.
  for (std::size_t i = 0; i < go.components().size(); ++i) {
    Collider* other = otherRef.Get();
    if (!selfRef || !other || !self->enabled() || !go.activeInHierarchy()) return;
    auto* b = dynamic_cast<Behaviour*>(go.components()[i].get());
    if (!b) continue;
    if (enter) b->OnTriggerEnter(*other);
    else b->OnTriggerExit(*other);
  }
}

void PhysicsWorld::SetCellSize(float size) {
  WorldState& s = State();
  s.grid.Reset(size);
  for (std::size_t slot = 0; slot < s.entries.size(); ++slot) {
    Entry& e = s.entries[slot];
    if (!e.collider) continue;
    e.cells = s.grid.RectOf(e.aabb);
    s.grid.Insert(static_cast<int>(slot), e.cells);
  }
}

float PhysicsWorld::cellSize() { return State().grid.cellSize(); }

void PhysicsWorld::SetDispatchEnabled(bool enabled) { State().dispatch = enabled; }

void PhysicsWorld::Reset() {
  WorldState& s = State();
  s.entries.clear();
  s.freeSlots.clear();
  s.grid.Reset(kDefaultCellSize);
  s.syncedStamp = ~std::uint64_t{0};
  s.bodies.clear();
  ++s.bodyEpoch;
  s.candidates.clear();
  s.stepping = false;
  s.contacts.clear();
  s.next.clear();
  s.exits.clear();
  s.enters.clear();
}

}  // namespace engine

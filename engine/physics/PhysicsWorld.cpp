#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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
  std::vector<PhysicsWorld::Hot> hot;  // beside entries, same slots
  std::vector<PhysicsWorld::Pose> poses;  // the same
  std::vector<int> freeSlots;
  SpatialGrid grid{kDefaultCellSize};
  std::uint64_t nextSeq = 1;
  std::uint64_t syncedStamp = ~std::uint64_t{0};
  std::uint64_t bodyEpoch = 1;
  std::uint64_t syncedBodyEpoch = 0;
  std::uint64_t syncedHierarchy = ~std::uint64_t{0};
  std::unordered_map<const GameObject*, BodyCount> bodies;
  std::vector<int> candidates;
  std::vector<int> moved;  // sync scratch
  std::vector<const Transform*> stack;  // sync scratch: a moved subtree's walk
  std::uint64_t syncRound = 0;
  // First collider slot on each transform that has one (Entry::nextOnTransform links the rest).
  std::unordered_map<const Transform*, int> onTransform;
  // Colliders added since the last sync: their shape fields are read again at the next one, as
  // code typically sets them right after AddComponent.
  std::vector<std::pair<int, std::uint64_t>> fresh;
  std::vector<int> edited;  // slots whose shape fields were set since the last SyncAll (may repeat)
  std::vector<int> bodySlots;  // the colliders with a body owner, in no particular order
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

// How much of the shape the grid's copy of the box says (see SpatialGrid::ShapeTag).
int TagOf(const WorldShape& s) {
  if (s.kind == ShapeKind::Sphere) return PhysicsWorld::kSphere;
  if (s.kind == ShapeKind::Box && s.axes[0] == Vector3(1, 0, 0) && s.axes[1] == Vector3(0, 1, 0) &&
      s.axes[2] == Vector3(0, 0, 1))
    return PhysicsWorld::kAxisAlignedBox;
  return PhysicsWorld::kShapeInEntry;
}

}  // namespace

const SpatialGrid& PhysicsWorld::grid() { return State().grid; }
const PhysicsWorld::Entry& PhysicsWorld::entry(int slot) { return State().entries[static_cast<std::size_t>(slot)]; }
const PhysicsWorld::Entry* PhysicsWorld::entries() { return State().entries.data(); }
const PhysicsWorld::Hot* PhysicsWorld::hot() { return State().hot.data(); }
std::size_t PhysicsWorld::slotCount() { return State().entries.size(); }


const GameObject* PhysicsWorld::FindBodyOwner(const Entry& e) {
  const auto& bodies = State().bodies;
  if (bodies.empty()) return nullptr;
  if (auto it = bodies.find(e.object); it != bodies.end() && it->second.controllers > 0) return e.object;
  for (const Transform* t = e.transform; t; t = t->parent())
    if (auto it = bodies.find(&t->gameObject()); it != bodies.end() && it->second.rigidbodies > 0) return it->first;
  return nullptr;
}

// Local-to-world matrix, with a shortcut for roots (most colliders).
glm::mat4 WorldMatrix(const Transform& t) {
  if (t.parent()) return t.localToWorldMatrix();
  const glm::mat3 r = glm::mat3_cast(t.localRotation());
  const Vector3 s = t.localScale();
  glm::mat4 m(1);
  m[0] = glm::vec4(r[0] * s.x, 0);
  m[1] = glm::vec4(r[1] * s.y, 0);
  m[2] = glm::vec4(r[2] * s.z, 0);
  m[3] = glm::vec4(t.localPosition(), 1);
  return m;
}

bool ChainMoved(const PhysicsWorld::Pose& p) {
  for (const Transform* t = p.transform; t; t = t->parent())
    if (t->changedAt() > p.syncedAt) return true;
  return false;
}

// The shape's numbers, from the centre to the end, hold no padding: compared bit for bit.
constexpr std::size_t kShapeNumbers = sizeof(WorldShape) - offsetof(WorldShape, center);
static_assert(kShapeNumbers == 22 * sizeof(float));

// Stores `shape` in the entry; false when the entry held it already, bit for bit.
bool StoreShape(PhysicsWorld::Entry& e, const WorldShape& shape) {
  if (shape.kind == e.shape.kind && std::memcmp(&shape.center, &e.shape.center, kShapeNumbers) == 0) return false;
  e.shape = shape;
  return true;
}

void PhysicsWorld::Refresh(Entry& e, bool readFields) {
  WorldState& s = State();
  const int slot = static_cast<int>(&e - s.entries.data());
  PhysicsWorld::Pose& pose = s.poses[static_cast<std::size_t>(slot)];
  bool changed = ChainMoved(pose);
  if (readFields) {
    const Collider::LocalKey key = e.collider->localKey();
    changed = changed || !(key == e.key);
    e.key = key;
  }
  // A collider whose transform changed may keep its shape bit for bit (a sphere turned, a value
  // set again): then its entry and cells already hold what a refresh would write.
  if (changed) changed = StoreShape(e, e.collider->ShapeFor(WorldMatrix(*e.transform)));
  if (changed) {
    e.aabb = e.shape.Aabb();
    const SpatialGrid::CellRect cells = s.grid.RectOf(e.aabb);
    if (cells == e.cells) {
      s.grid.Update(slot, cells, e.aabb, TagOf(e.shape));
    } else {
      s.grid.Remove(slot, e.cells);
      s.grid.Insert(slot, cells, e.aabb, TagOf(e.shape));
      e.cells = cells;
    }
  }
  pose.syncedAt = Transform::poseStamp();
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
    s.hot.emplace_back();
    s.poses.emplace_back();
    // Room for every collider in the lists a warm frame may append to (an edit, a collider
    // parented under a body), grown here by doubling so that no frame after grows them.
    for (std::vector<int>* list : {&s.edited, &s.bodySlots})
      if (list->capacity() < s.entries.size()) list->reserve(std::max(s.entries.size(), 2 * list->capacity()));
  }
  Entry& e = s.entries[static_cast<std::size_t>(slot)];
  e = Entry{};
  e.collider = &c;
  e.transform = &c.transform();
  e.object = &c.gameObject();
  e.seq = s.nextSeq++;
  e.enabled = c.enabled();
  e.key = c.localKey();
  e.shape = c.ShapeFor(WorldMatrix(*e.transform));
  e.aabb = e.shape.Aabb();
  e.cells = s.grid.RectOf(e.aabb);
  s.grid.Insert(slot, e.cells, e.aabb, TagOf(e.shape));
  s.hot[static_cast<std::size_t>(slot)] = Hot{e.collider, e.object, e.seq, Present(e)};
  e.bodyOwner = FindBodyOwner(e);
  if (e.bodyOwner) s.bodySlots.push_back(slot);
  s.poses[static_cast<std::size_t>(slot)] = Pose{e.transform, Transform::poseStamp()};
  c._physicsSlot = slot;
  if (auto [it, added] = s.onTransform.try_emplace(e.transform, slot); !added) {
    e.nextOnTransform = it->second;
    it->second = slot;
  }
  s.fresh.emplace_back(slot, e.seq);
}

void PhysicsWorld::Remove(Collider& c) {
  WorldState& s = State();
  const int slot = c._physicsSlot;
  c._physicsSlot = -1;
  if (slot < 0 || static_cast<std::size_t>(slot) >= s.entries.size() || s.entries[static_cast<std::size_t>(slot)].collider != &c)
    return;
  Entry& e = s.entries[static_cast<std::size_t>(slot)];
  const std::uint64_t seq = e.seq;
  if (auto it = s.onTransform.find(e.transform); it != s.onTransform.end()) {
    if (it->second == slot) {
      if (e.nextOnTransform < 0) s.onTransform.erase(it);
      else it->second = e.nextOnTransform;
    } else {
      for (int at = it->second; at >= 0;) {
        Entry& link = s.entries[static_cast<std::size_t>(at)];
        if (link.nextOnTransform == slot) {
          link.nextOnTransform = e.nextOnTransform;
          break;
        }
        at = link.nextOnTransform;
      }
    }
  }
  s.grid.Remove(slot, e.cells);
  if (e.bodyOwner) std::erase(s.bodySlots, slot);
  e = Entry{};
  s.hot[static_cast<std::size_t>(slot)] = Hot{};
  s.poses[static_cast<std::size_t>(slot)] = Pose{};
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

void PhysicsWorld::EnabledChanged(const Collider& c) {
  WorldState& s = State();
  const int slot = c._physicsSlot;
  if (slot < 0 || static_cast<std::size_t>(slot) >= s.entries.size() || s.entries[static_cast<std::size_t>(slot)].collider != &c)
    return;
  Entry& e = s.entries[static_cast<std::size_t>(slot)];
  e.enabled = c.enabled();
  s.hot[static_cast<std::size_t>(slot)].present = Present(e);
  if (e.enabled) return;
  // Switched off: its contacts end at the next step even if it is switched on again before then.
  for (Contact& k : s.contacts)
    if (k.seqA == e.seq || k.seqB == e.seq) k.broken = true;
}

void PhysicsWorld::ShapeEdited(const Collider& c) {
  WorldState& s = State();
  const int slot = c._physicsSlot;
  if (slot < 0 || static_cast<std::size_t>(slot) >= s.entries.size() || s.entries[static_cast<std::size_t>(slot)].collider != &c)
    return;
  Pose& pose = s.poses[static_cast<std::size_t>(slot)];
  if (pose.edited) return;
  pose.edited = true;
  s.edited.push_back(slot);
}

void PhysicsWorld::ActiveChanged(const Collider& c) {
  WorldState& s = State();
  const int slot = c._physicsSlot;
  if (slot < 0 || static_cast<std::size_t>(slot) >= s.entries.size() || s.entries[static_cast<std::size_t>(slot)].collider != &c)
    return;
  s.hot[static_cast<std::size_t>(slot)].present = Present(s.entries[static_cast<std::size_t>(slot)]);
}

void PhysicsWorld::BodyChanged(const GameObject& object, bool controller, int delta) {
  WorldState& s = State();
  BodyCount& count = s.bodies[&object];
  (controller ? count.controllers : count.rigidbodies) += delta;
  if (count.controllers <= 0 && count.rigidbodies <= 0) s.bodies.erase(&object);
  ++s.bodyEpoch;
}

// The walk over every collider, for when bodies were added or removed; with `readFields` the
// colliders whose shape fields were set are refreshed too.
void PhysicsWorld::SyncEntries(bool readFields) {
  WorldState& s = State();
  // The walk reads each collider's transform: fetch a few ahead to overlap the misses. It reads
  // the small pose table only; an entry is read when its collider moved.
  constexpr std::size_t kAhead = 8;
  const std::size_t count = s.poses.size();
  if (s.moved.capacity() < count) s.moved.reserve(count);  // a warm world's syncs never grow it
  if (s.stack.capacity() < count) s.stack.reserve(count);  // nor, as a rule, the moved subtrees' walks
  const Pose* poses = s.poses.data();
  s.bodySlots.clear();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      if (const Transform* t = poses[i + kAhead].transform)
        for (std::size_t b = 0; b < sizeof(Transform); b += 64) __builtin_prefetch(reinterpret_cast<const char*>(t) + b);
    if (!poses[i].transform) continue;
    if (ChainMoved(poses[i]) || (readFields && poses[i].edited)) {
      __builtin_prefetch(&s.entries[i]);
      s.grid.Prefetch(s.entries[i].cells);
      s.moved.push_back(static_cast<int>(i));
    }
    if ((s.entries[i].bodyOwner = FindBodyOwner(s.entries[i]))) s.bodySlots.push_back(static_cast<int>(i));
  }
  for (int slot : s.moved) Refresh(s.entries[static_cast<std::size_t>(slot)], readFields);
  s.moved.clear();
  if (readFields) ClearEdited();
  Transform::ClearMoved();
  s.syncedStamp = Transform::poseStamp();
  s.syncedBodyEpoch = s.bodyEpoch;
  s.syncedHierarchy = Transform::hierarchyStamp();
}

// Marks (pose.queuedIn = round) the colliders at and below each transform changed since the last
// sync; with `list`, also appends their slots to the sync's scratch list.
void PhysicsWorld::QueueMoved(std::uint64_t round, bool list) {
  WorldState& s = State();
  for (const Transform* changed : Transform::moved()) {
    if (!changed) continue;
    s.stack.push_back(changed);
    while (!s.stack.empty()) {
      const Transform* t = s.stack.back();
      s.stack.pop_back();
      if (auto it = s.onTransform.find(t); it != s.onTransform.end()) {
        for (int slot = it->second; slot >= 0; slot = s.entries[static_cast<std::size_t>(slot)].nextOnTransform) {
          Pose& pose = s.poses[static_cast<std::size_t>(slot)];
          if (pose.queuedIn == round) continue;
          pose.queuedIn = round;
          if (list) s.moved.push_back(slot);
        }
      }
      for (const Transform* child : t->children()) s.stack.push_back(child);
    }
  }
}

// The colliders at and below what moved (with `edited`, and those whose shape fields were set),
// refreshed in slot order as the whole walk does: the grid's cells keep their items in the order
// they were refreshed.
void PhysicsWorld::SyncMoved(bool edited, bool owners) {
  WorldState& s = State();
  const std::uint64_t round = ++s.syncRound;
  if (s.stack.capacity() < s.poses.size()) s.stack.reserve(s.poses.size());  // as a rule, never grown warm
  if (s.moved.capacity() < s.poses.size()) s.moved.reserve(s.poses.size());
  QueueMoved(round, true);
  if (edited)
    for (int slot : s.edited)
      if (Pose& pose = s.poses[static_cast<std::size_t>(slot)]; pose.edited && pose.queuedIn != round) {
        pose.queuedIn = round;
        s.moved.push_back(slot);
      }
  std::sort(s.moved.begin(), s.moved.end());
  // A parent changed: only colliders at and below the transforms changed since (re-parented ones
  // among them) can have changed their body.
  if (owners)
    for (int slot : s.moved) {
      Entry& e = s.entries[static_cast<std::size_t>(slot)];
      const GameObject* owner = FindBodyOwner(e);
      if (owner && !e.bodyOwner) s.bodySlots.push_back(slot);
      else if (!owner && e.bodyOwner) std::erase(s.bodySlots, slot);
      e.bodyOwner = owner;
    }
  for (int slot : s.moved) Refresh(s.entries[static_cast<std::size_t>(slot)], edited);
  s.moved.clear();
  if (edited) ClearEdited();
  Transform::ClearMoved();
  s.syncedStamp = Transform::poseStamp();
  if (owners) s.syncedHierarchy = Transform::hierarchyStamp();
}

void PhysicsWorld::ClearEdited() {
  WorldState& s = State();
  for (int slot : s.edited) s.poses[static_cast<std::size_t>(slot)].edited = false;
  s.edited.clear();
}

void PhysicsWorld::Sync() {
  WorldState& s = State();
  for (const auto& [slot, seq] : s.fresh)
    if (Entry& e = s.entries[static_cast<std::size_t>(slot)]; e.collider && e.seq == seq) Refresh(e, true);
  s.fresh.clear();
  if (Transform::poseStamp() == s.syncedStamp && s.bodyEpoch == s.syncedBodyEpoch) return;
  if (s.bodyEpoch != s.syncedBodyEpoch) SyncEntries(false);
  else SyncMoved(false, Transform::hierarchyStamp() != s.syncedHierarchy);
}

void PhysicsWorld::SyncAll() {
  WorldState& s = State();
  s.fresh.clear();
  if (s.bodyEpoch != s.syncedBodyEpoch) SyncEntries(true);
  else SyncMoved(true, Transform::hierarchyStamp() != s.syncedHierarchy);
}

std::span<const int> PhysicsWorld::Candidates(const Bounds& box) {
  WorldState& s = State();
  // Room for every collider (each is reported once): a warm world's queries never grow it
  // (doubling as colliders are added).
  if (s.candidates.size() < s.entries.size()) s.candidates.resize(std::max(s.entries.size(), 2 * s.candidates.size()));
  int* out = s.candidates.data();
  std::size_t n = 0;
  s.grid.Query(box, [&](const SpatialGrid::Item& it) { out[n++] = it.id; });
  return {out, n};
}

namespace {

// The pair's contact, with the sides in registration order.
PhysicsWorld::Contact MakeContact(const PhysicsWorld::Entry& x, const PhysicsWorld::Entry& y) {
  const std::uint32_t ax = x.object->activations(), ay = y.object->activations();
  if (x.seq < y.seq) return {x.seq, y.seq, x.collider, y.collider, false, ax, ay};
  return {y.seq, x.seq, y.collider, x.collider, false, ay, ax};
}

}  // namespace

// Every contact has a body on one side and a trigger on one side: the walk starts from the side
// that is fewer (in the camp, a few characters against hundreds of trigger volumes). Either walk
// finds the same pairs and tests their shapes in the same order (the trigger first; of two
// triggers the older), so edge cases decide alike.
void PhysicsWorld::Detect() {
  WorldState& s = State();
  s.next.clear();
  const std::size_t live = s.entries.size() - s.freeSlots.size();
  if (s.bodySlots.size() * 2 <= live) DetectFromBodies();
  else DetectFromTriggers();
  std::sort(s.next.begin(), s.next.end(), [](const Contact& x, const Contact& y) {
    return x.seqA != y.seqA ? x.seqA < y.seqA : x.seqB < y.seqB;
  });
}

void PhysicsWorld::DetectFromBodies() {
  WorldState& s = State();
  for (const int bi : s.bodySlots) {
    const Entry& b = s.entries[static_cast<std::size_t>(bi)];
    if (!Present(b)) continue;
    const bool bTrigger = b.collider->isTrigger;
    s.grid.Query(b.aabb, [&](const SpatialGrid::Item& it) {
      const int slot = it.id;
      if (slot == bi) return;
      const Entry& e = s.entries[static_cast<std::size_t>(slot)];
      if (e.bodyOwner && e.seq < b.seq) return;  // found from that body's own walk
      if (e.bodyOwner == b.bodyOwner || e.object == b.object || !Present(e)) return;
      const bool eTrigger = e.collider->isTrigger;
      if (!bTrigger && !eTrigger) return;
      const bool bFirst = bTrigger && (!eTrigger || b.seq < e.seq);
      if (!(bFirst ? shapes::Overlaps(b.shape, e.shape) : shapes::Overlaps(e.shape, b.shape))) return;
      s.next.push_back(MakeContact(b, e));
    });
  }
}

void PhysicsWorld::DetectFromTriggers() {
  WorldState& s = State();
  for (std::size_t ti = 0; ti < s.entries.size(); ++ti) {
    const Entry& t = s.entries[ti];
    if (!t.collider || !t.collider->isTrigger || !Present(t)) continue;
    s.grid.Query(t.aabb, [&](const SpatialGrid::Item& it) {
      const int slot = it.id;
      const Entry& e = s.entries[static_cast<std::size_t>(slot)];
      if (static_cast<std::size_t>(slot) == ti || !Present(e)) return;
      if (e.collider->isTrigger && e.seq < t.seq) return;  // found from that trigger's own walk
      if (!t.bodyOwner && !e.bodyOwner) return;
      if (t.object == e.object || (t.bodyOwner && t.bodyOwner == e.bodyOwner)) return;
      if (!shapes::Overlaps(t.shape, e.shape)) return;
      s.next.push_back(MakeContact(t, e));
    });
  }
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
      // Switched off and on again since the last step (collider or object): that is a new contact.
      if (old[i].broken || old[i].activationsA != now[j].activationsA || old[i].activationsB != now[j].activationsB) {
        lists.exits.push_back({false, old[i].a, old[i].b});
        lists.enters.push_back({true, now[j].a, now[j].b});
      }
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
    s.grid.Insert(static_cast<int>(slot), e.cells, e.aabb, TagOf(e.shape));
  }
}

float PhysicsWorld::cellSize() { return State().grid.cellSize(); }

void PhysicsWorld::SetDispatchEnabled(bool enabled) { State().dispatch = enabled; }

void PhysicsWorld::Reset() {
  WorldState& s = State();
  s.entries.clear();
  s.hot.clear();
  s.poses.clear();
  s.freeSlots.clear();
  s.onTransform.clear();
  s.moved.clear();
  s.stack.clear();
  Transform::ClearMoved();
  s.grid.Reset(kDefaultCellSize);
  s.syncedStamp = ~std::uint64_t{0};
  s.syncedHierarchy = ~std::uint64_t{0};
  s.bodies.clear();
  ++s.bodyEpoch;
  s.candidates.clear();
  s.fresh.clear();
  s.edited.clear();
  s.bodySlots.clear();
  s.stepping = false;
  s.contacts.clear();
  s.next.clear();
  s.exits.clear();
  s.enters.clear();
}

}  // namespace engine

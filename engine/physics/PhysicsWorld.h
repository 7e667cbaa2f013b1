#pragma once
// The physics world behind Physics and the colliders: the table of registered colliders with their
// cached world shapes, the broadphase grid, and trigger contacts with their enter/exit events.
// Internal to engine/physics.
//
// Trigger rules: a pair is a contact when both colliders are enabled on active objects, at least
// one is a trigger, at least one side has a body (a Rigidbody on its object or an ancestor, or a
// CharacterController on its object), they are not on the same object or body, and their shapes
// overlap. Events are gathered during detection and dispatched after it, exits first, in the order
// of the colliders' registration; each side's object hears them (every behaviour, enabled or not)
// while it is active and its collider is still enabled. A collider that leaves the world during a
// contact (deleted) gives the other side its exit at once, while the leaving collider still exists.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/SpatialGrid.h"

namespace engine {

class GameObject;
class Transform;

class PhysicsWorld {
 public:
  struct Entry {
    // Read for every candidate of the controller's and the triggers' searches: kept together at
    // the front.
    Collider* collider = nullptr;  ///< null: a free slot
    GameObject* object = nullptr;
    std::uint64_t seq = 0;  ///< registration order, never reused
    Transform* transform = nullptr;
    bool enabled = true;         ///< the collider's flag, kept by Collider::SetEnabled
    WorldShape shape;
    const GameObject* bodyOwner = nullptr;  ///< object of the body the collider belongs to, or null
    Collider::LocalKey key;
    Bounds aabb;
    SpatialGrid::CellRect cells;
    int nextOnTransform = -1;  ///< slot of the next collider on the same transform, or -1
  };

  /// What a query needs of each collider it finds, kept in a small table of its own (index by
  /// slot) so the hits of a query read neither the big entries nor the objects.
  struct Hot {
    Collider* collider = nullptr;  ///< null: a free slot
    const GameObject* object = nullptr;
    std::uint64_t seq = 0;
    bool present = false;  ///< enabled, on an active object: mirrors the collider and its object
  };

  static void Add(Collider& c);
  static void Remove(Collider& c);
  static void EnabledChanged(const Collider& c);
  /// A shape field of the collider was set: the next SyncAll re-reads it.
  static void ShapeEdited(const Collider& c);
  /// What the sync's walk over every collider reads, in a table of its own (index by slot).
  struct Pose {
    const Transform* transform = nullptr;  ///< null: a free slot
    std::uint64_t syncedAt = 0;            ///< transform stamp the shape was computed at
    std::uint64_t queuedIn = 0;            ///< the sync round that last queued it for a refresh
    bool edited = false;                   ///< a shape field was set since the last SyncAll
  };

  /// The collider's object became active or inactive in the hierarchy.
  static void ActiveChanged(const Collider& c);
  /// A Rigidbody (or a CharacterController) was added to or is leaving `object`.
  static void BodyChanged(const GameObject& object, bool controller, int delta);

  /// Brings cached poses up to date when any transform changed since the last sync (queries and
  /// moves call it; shape fields are re-read by SyncAll). Costs what moved: the colliders at and
  /// below the transforms changed since (Transform::moved; after a parent change their body
  /// owners too), unless bodies were added or removed, which re-reads every collider's owner.
  static void Sync();
  /// Brings every collider up to date, shape fields included (those set since the last SyncAll).
  static void SyncAll();
  /// Trigger detection and dispatch (the runtime calls it after each physics step).
  static void Step();

  /// Slots of the colliders whose bounds touch `box`, each once, in no particular order (check
  /// Present before use). Valid until the next call; call Sync first.
  static std::span<const int> Candidates(const Bounds& box);
  static const Entry& entry(int slot);
  /// The table (index by slot); valid until a collider is added.
  static const Entry* entries();
  /// The queries' table (index by slot); valid until a collider is added.
  static const Hot* hot();
  /// Slots in the table: no query can find more colliders than this.
  static std::size_t slotCount();
  /// The broadphase; item ids are slots, tags say how exact the item's box is (GridTag).
  static const SpatialGrid& grid();
  enum GridTag : int {
    kShapeInEntry = SpatialGrid::kBoundedShape,
    kAxisAlignedBox = SpatialGrid::kBoxShape,
    kSphere = SpatialGrid::kSphereShape,
  };
  /// Enabled, on an active object.
  static bool Present(const Entry& e);

  static void SetCellSize(float size);
  static float cellSize();
  /// Trigger calls are made only inside a run (not while the world is torn down).
  static void SetDispatchEnabled(bool enabled);
  static void Reset();

  /// A touching pair (seqA < seqB) and an enter/exit to dispatch.
  struct Contact {
    std::uint64_t seqA, seqB;
    Ref<Collider> a, b;
    bool broken = false;  // a side was switched off since the step that found it: exit, then enter anew
    std::uint32_t activationsA = 0, activationsB = 0;  // of the sides' objects when found
  };
  struct Event {
    bool enter;
    Ref<Collider> a, b;
  };

 private:
  static void Refresh(Entry& e, bool readFields);
  static void SyncEntries(bool readFields);
  static void SyncMoved(bool edited, bool owners);
  static void QueueMoved(std::uint64_t round, bool list);
  static void ClearEdited();
  static const GameObject* FindBodyOwner(const Entry& e);
  static void Detect();
  static void DetectFromBodies();
  static void DetectFromTriggers();
  static void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);
};

inline bool PhysicsWorld::Present(const Entry& e) { return e.collider && e.enabled && e.object->activeInHierarchy(); }

}  // namespace engine

#pragma once
// Physics queries and settings. Queries see the colliders' current poses (cached shapes are
// brought up to date first when any transform moved), never disabled colliders or colliders on
// inactive objects, and filter by the collider object's layer. Results list colliders in the
// order they joined the physics world (scene file order for a loaded scene), so they are the
// same from run to run. Collider pointers in results are valid for the current call only.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/LayerMask.h"

namespace engine {

class Collider;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;  ///< valid for the current call
  /// Touching point on the collider (world); for a cast that starts inside, its closest point.
  Vector3 point{0};
  /// Surface normal at `point`; the opposite of the cast direction for a cast that starts inside.
  Vector3 normal{0};
  /// Along the cast direction, world units; 0 for a cast that starts overlapping.
  float distance = 0;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// World units per second squared; default (0, -9.81, 0). Reset per run.
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  /// What UseGlobal means for queries; default true (queries see triggers). Reset per run.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  /// Colliders touching or inside the sphere (`radius` ≥ 0, world units), in registration
  /// order. A negative radius finds nothing.
  static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, LayerMask mask = {AllLayers},
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// The same into the caller's buffer, allocating nothing: returns how many were written (the
  /// first `results.size()` in registration order when more are found).
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   LayerMask mask = {AllLayers},
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// True when any collider touches the sphere.
  static bool CheckSphere(const Vector3& position, float radius, LayerMask mask = {AllLayers},
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Every collider a sphere of `radius` meets when swept from `origin` along `direction` (need
  /// not be unit length) over `maxDistance`, nearest first (ties in registration order).
  /// Colliders overlapping the sphere at the start are hit at distance 0. A zero direction finds
  /// only those; a negative radius or distance finds nothing.
  static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance = Infinity, LayerMask mask = {AllLayers},
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// The same into the caller's buffer: the nearest `results.size()` hits; returns the count.
  static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance = Infinity,
                                LayerMask mask = {AllLayers},
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// The nearest hit of the sweep; false (and `hit` untouched) when nothing is met.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Infinity, LayerMask mask = {AllLayers},
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Re-reads every collider's pose and shape fields now (queries and steps do it themselves
  /// for moved transforms; this also catches edited shape fields).
  static void SyncTransforms();
  /// Trigger detection and dispatch, as run after each physics step (frame step 3).
  static void Simulate();
  /// Broadphase cell edge in world units (default 4; about the size of the common collider or
  /// query works best). Reset per run.
  static void SetBroadphaseCellSize(float size);
};

}  // namespace engine

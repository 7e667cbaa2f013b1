#pragma once
// Navigation queries over every enabled NavMeshSurface, and the navigation frame step.
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// How far a calculated path reaches.
enum class NavMeshPathStatus {
  PathComplete,  ///< from the start's mesh point to the target's
  PathPartial,   ///< to the reachable mesh point nearest the target (or the target lies off the mesh)
  PathInvalid,   ///< no mesh under the start: no corners
};

/// A path over a navigation mesh: its corners from the start's mesh point to its end (world
/// units; at least two when valid, the first at the start).
struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

/// A point on a navigation mesh.
struct NavMeshHit {
  Vector3 position{0};  ///< world units
  float distance = 0;   ///< from the queried point, world units
};

class NavMesh {
 public:
  /// Every area (bit i stands for area i; the baker makes area 0, "Walkable").
  static constexpr int AllAreas = -1;

  /// The mesh point nearest `point` (3D distance) within `maxDistance` world units, over the
  /// areas in `areaMask`, across all enabled surfaces (baking one that has not baked yet).
  /// Empty when nothing lies that close, or for a negative distance.
  static std::optional<NavMeshHit> SamplePosition(const Vector3& point, float maxDistance, int areaMask = AllAreas);

  /// The way from `source` to `target` over the surface whose mesh passes nearest `source`
  /// (within `kPathStartDistance`), as a player or a tool would ask for it. The target is taken
  /// at its nearest point on that mesh; one farther than `kPathEndTolerance` from the mesh, or out
  /// of reach, gives a partial path to the nearest reachable point. False (status PathInvalid, no
  /// corners) when no mesh lies under the source. Reuses `path`'s storage.
  static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
  static constexpr float kPathStartDistance = 2.0f;
  static constexpr float kPathEndTolerance = 0.5f;

  /// Bakes again every enabled surface whose colliders changed since its last bake, unless it
  /// baked this frame already. Orders, warps, samples and Step call it themselves.
  static void FollowLevel();

  /// Moves every enabled agent by `deltaTime` seconds: agents not yet on a mesh are placed,
  /// then each surface's crowd advances and writes its agents' transforms. Frame step 5 calls
  /// it with the frame's scaled time; nothing moves for a zero or negative time.
  static void Step(float deltaTime);
};

}  // namespace engine

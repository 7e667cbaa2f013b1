#pragma once
// Navigation queries over every enabled NavMeshSurface, and the navigation frame step.
#include <optional>

#include "engine/core/Math.h"

namespace engine {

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

  /// Bakes again every enabled surface whose colliders changed since its last bake, unless it
  /// baked this frame already. Orders, warps, samples and Step call it themselves.
  static void FollowLevel();

  /// Moves every enabled agent by `deltaTime` seconds: agents not yet on a mesh are placed,
  /// then each surface's crowd advances and writes its agents' transforms. Frame step 5 calls
  /// it with the frame's scaled time; nothing moves for a zero or negative time.
  static void Step(float deltaTime);
};

}  // namespace engine

#pragma once
// Nearest-collider search and random points in boxes.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

class MyExtensions {
 public:
  /// The nearest collider to `from` by transform position; the first of equals wins. Any number
  /// of colliders is handled; an empty list gives null with a logged error.
  static engine::Collider* FindNearestObject(const std::vector<engine::Collider*>& colliders, const engine::Transform& from);
  /// x and z uniform within the box, y = 0.5.
  static engine::Vector3 RandomPointInBoundsWithY(const engine::Bounds& box);
};

}  // namespace game

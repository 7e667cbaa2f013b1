#pragma once
// The shape a renderer draws. Headless runs need only its extent: a data asset
// (assets/data/NAME.asset.json, "type": "Mesh") with its bounds in the mesh's own space.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ScriptableObject.h"

namespace engine {

class Mesh : public ScriptableObject {
 public:
  /// Centre and full size of the local bounds, mesh units.
  Vector3 center{0};
  Vector3 size{1};

  Bounds bounds() const { return Bounds{center, size * 0.5f}; }
  void SetBounds(const Bounds& b) {
    center = b.center;
    size = b.extents * 2.0f;
  }

  static void Reflect(TypeBuilder<Mesh>& t);
};

}  // namespace engine

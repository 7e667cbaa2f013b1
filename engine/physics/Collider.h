#pragma once
// Colliders: the shapes physics queries, triggers, the character controller and the navigation
// baker read. World pose comes from the transform (rotation and scale applied).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Axis-aligned box in world units.
struct Bounds {
  Vector3 center{0};
  Vector3 extents{0};  ///< half the size
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(const Vector3& p) const;
  bool Intersects(const Bounds& other) const;
  void Encapsulate(const Vector3& p);
  void Encapsulate(const Bounds& other);
};

class Collider : public Component {
 public:
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Triggers report enter/exit instead of blocking.
  bool isTrigger = false;
  /// Centre in local space.
  Vector3 center{0};
  /// World-space bounds of the shape.
  virtual Bounds bounds() const = 0;

 protected:
  bool _enabled = true;
};

class BoxCollider final : public Collider {
 public:
  /// Size in local space.
  Vector3 size{1};
  Bounds bounds() const override;
};

class SphereCollider final : public Collider {
 public:
  /// Radius in local units (scaled by the largest axis of the world scale).
  float radius = 0.5f;
  Bounds bounds() const override;
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  /// Total height including both caps, local units.
  float height = 2.0f;
  /// 0 = x, 1 = y, 2 = z.
  int direction = 1;
  Bounds bounds() const override;
};

}  // namespace engine

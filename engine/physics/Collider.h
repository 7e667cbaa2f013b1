#pragma once
// Colliders: the shapes physics queries, triggers, the character controller and the navigation
// baker read. World pose comes from the transform (rotation and scale applied).
//
// A collider joins the physics world when its object goes live (OnAttached) and leaves it when
// deleted (OnDetached). Disabled colliders and colliders on inactive objects are never found and
// touch nothing. Moves of the transform or its parents are seen at once. Shape fields (center,
// size, radius, ...) set right after adding the collider are seen by the first query or step;
// later edits from the next physics step on (Physics::SyncTransforms: at once). The shape fields
// are written through setters only, which tell the physics world what to re-read.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class PhysicMaterial;
class Rigidbody;
struct WorldShape;
template <class C>
class TypeBuilder;

/// Axis-aligned box in world units.
struct Bounds {
  Vector3 center{0};
  Vector3 extents{0};  ///< half the size
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  /// Inclusive of the faces.
  bool Contains(const Vector3& p) const;
  /// True when the boxes touch or overlap.
  bool Intersects(const Bounds& o) const {
    const Vector3 d = math::Abs(center - o.center), e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& o) { *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }
  static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

class Collider : public Component {
 public:
  ~Collider() override;
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Triggers report enter/exit instead of blocking.
  bool isTrigger = false;
  /// Centre in local space.
  const Vector3& center() const { return _center; }
  void SetCenter(const Vector3& center);
  /// Friction/bounce setting; stored only (no dynamics are simulated). May be null.
  Ref<PhysicMaterial> material;
  /// World-space bounds of the shape (computed from the transform now).
  virtual Bounds bounds() const = 0;
  /// The shape in world space, computed from the transform now.
  WorldShape worldShape() const;
  /// Closest point of the collider's solid to `position` (world); `position` itself when inside.
  Vector3 ClosestPoint(const Vector3& position) const;
  /// The rigid body on this object or the nearest ancestor; null when none.
  Rigidbody* attachedRigidbody() const;
  static void Reflect(TypeBuilder<Collider>& t);

  /// Local shape values packed for change detection (centre, dimensions, axis).
  struct LocalKey {
    Vector3 center{0};
    Vector3 dims{0};
    int axis = 0;
    friend bool operator==(const LocalKey&, const LocalKey&) = default;
  };

 protected:
  Collider() = default;
  void OnAttached() override;
  void OnDetached() override;
  void OnActiveInHierarchyChanged() override;
  /// The shape for a local-to-world matrix.
  virtual WorldShape ShapeFor(const glm::mat4& localToWorld) const = 0;
  virtual LocalKey localKey() const = 0;
  /// Tells the physics world that a shape field changed (setters call it).
  void ShapeEdited();

  bool _enabled = true;
  Vector3 _center{0};
  bool _live = false;  // attached to a live object (not a template, not being copied)

 private:
  friend class PhysicsWorld;
  int _physicsSlot = -1;  // index in the physics world's table while registered
};

class BoxCollider final : public Collider {
 public:
  /// Size in local space; every axis greater than zero.
  const Vector3& size() const { return _size; }
  void SetSize(const Vector3& size);
  Bounds bounds() const override;
  static void Reflect(TypeBuilder<BoxCollider>& t);

 protected:
  WorldShape ShapeFor(const glm::mat4& localToWorld) const override;
  LocalKey localKey() const override { return {_center, _size, 0}; }

 private:
  Vector3 _size{1};
};

class SphereCollider final : public Collider {
 public:
  /// Radius in local units (scaled by the largest axis of the world scale); greater than zero.
  float radius() const { return _radius; }
  void SetRadius(float radius);
  Bounds bounds() const override;
  static void Reflect(TypeBuilder<SphereCollider>& t);

 protected:
  WorldShape ShapeFor(const glm::mat4& localToWorld) const override;
  LocalKey localKey() const override { return {_center, Vector3(_radius, 0, 0), 0}; }

 private:
  float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  /// Local units, greater than zero (scaled by the largest of the two cross axes).
  float radius() const { return _radius; }
  void SetRadius(float radius);
  /// Total height including both caps, local units, greater than zero; below 2 × radius the
  /// capsule is a sphere.
  float height() const { return _height; }
  void SetHeight(float height);
  /// 0 = x, 1 = y, 2 = z.
  int direction() const { return _direction; }
  void SetDirection(int direction);
  Bounds bounds() const override;
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

 protected:
  WorldShape ShapeFor(const glm::mat4& localToWorld) const override;
  LocalKey localKey() const override { return {_center, Vector3(_radius, _height, 0), _direction}; }

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine

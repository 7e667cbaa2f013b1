/*
 * Turns each collider's local values and a transform matrix into a world-space shape, and keeps
 * the physics world told of changes. worldShape passes the current matrix to ShapeFor, and bounds
 * and ClosestPoint build on its result, so no world shape is cached here. Setters store their
 * value and then call ShapeEdited, while attaching, detaching, enabling and activity changes are
 * forwarded to PhysicsWorld. Attaching, detaching and a real enable change while live are also
 * noted under the object's layer.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerChanges.h"
#include "engine/physics/CheckedField.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Shapes.h"

namespace engine {

// ---- Bounds -----------------------------------------------------------------------------------

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// ---- Collider ---------------------------------------------------------------------------------

namespace {

Vector3 Column(const glm::mat4& m, int i) { return Vector3(m[i]); }

// Unit axis i of the matrix and its scale (the unit world axis for a zero scale).
Vector3 Axis(const glm::mat4& m, int i, float& scale) {
  const Vector3 v = Column(m, i);
  scale = glm::length(v);
  // Dividing by a near-zero length would give infinite or NaN axes; the fallback keeps the
  // direction usable while the tiny scale still flattens the extent.
  if (scale > 1e-12f) return v / scale;
  Vector3 unit(0);
  unit[i] = 1;
  return unit;
}

}  // namespace

Collider::~Collider() = default;

void Collider::SetEnabled(bool enabled) {
  // Compared before _enabled is overwritten, so setting the same value notes nothing, and neither
  // does a change made while not attached. PhysicsWorld is told in either case, once the field
  // holds the new value.
  if (enabled != _enabled && _live) LayerChanges::Note(gameObject().layer);
  _enabled = enabled;
  PhysicsWorld::EnabledChanged(*this);
}

void Collider::OnAttached() {
  _live = true;
  LayerChanges::Note(gameObject().layer);
  PhysicsWorld::Add(*this);
}

void Collider::OnDetached() {
  _live = false;
  LayerChanges::Note(gameObject().layer);
  PhysicsWorld::Remove(*this);
}

void Collider::SetCenter(const Vector3& center) {
  _center = center;
  ShapeEdited();
}

void Collider::ShapeEdited() { PhysicsWorld::ShapeEdited(*this); }

void Collider::OnActiveInHierarchyChanged() { PhysicsWorld::ActiveChanged(*this); }

WorldShape Collider::worldShape() const { return ShapeFor(transform().localToWorldMatrix()); }

Vector3 Collider::ClosestPoint(const Vector3& position) const { return shapes::ClosestPoint(worldShape(), position); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Base<Component>()
      .Property("enabled", &Collider::enabled, &Collider::SetEnabled, true)
      .Field("isTrigger", &Collider::isTrigger)
      .Property("center", &Collider::center, &Collider::SetCenter, true)
      .Field("material", &Collider::material);
}

// ---- Box --------------------------------------------------------------------------------------

WorldShape BoxCollider::ShapeFor(const glm::mat4& m) const {
  Vector3 axes[3];
  Vector3 half;
  for (int i = 0; i < 3; ++i) {
    float scale = 0;
    axes[i] = Axis(m, i, scale);
    // Half lengths carry the scale because the axes are unit length: size 2 under scale 3 gives 3.
    // The absolute value keeps them non-negative for a negative size.
    half[i] = std::abs(_size[i]) * 0.5f * scale;
  }
  return WorldShape::Box(Vector3(m * glm::vec4(_center, 1)), axes, half);
}

void BoxCollider::SetSize(const Vector3& size) {
  _size = size;
  ShapeEdited();
}

Bounds BoxCollider::bounds() const { return worldShape().Aabb(); }

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>();
  // AboveZero applies to values read through reflection; SetSize called from code stores what it
  // is given.
  CheckedProperty<AboveZero>(t, "size", &BoxCollider::size, &BoxCollider::SetSize);
}

// ---- Sphere -----------------------------------------------------------------------------------

WorldShape SphereCollider::ShapeFor(const glm::mat4& m) const {
  // A sphere cannot stretch per axis, so the largest scale wins: radius 0.5 under scale (1, 2, 3)
  // becomes 1.5.
  const float scale = std::max({glm::length(Column(m, 0)), glm::length(Column(m, 1)), glm::length(Column(m, 2))});
  return WorldShape::Sphere(Vector3(m * glm::vec4(_center, 1)), std::abs(_radius) * scale);
}

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeEdited();
}

Bounds SphereCollider::bounds() const { return worldShape().Aabb(); }

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>();
  CheckedProperty<AboveZero>(t, "radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

// ---- Capsule ----------------------------------------------------------------------------------

WorldShape CapsuleCollider::ShapeFor(const glm::mat4& m) const {
  // SetDirection stores any int, and the clamp keeps the index within the matrix's three axes.
  const int a = std::clamp(_direction, 0, 2);
  float along = 0;
  const Vector3 axis = Axis(m, a, along);
  // The modulo picks the two other axes: for a = 1 they are 2 and 0. The larger scale is used so
  // that the cross-section stays round.
  const float across = std::max(glm::length(Column(m, (a + 1) % 3)), glm::length(Column(m, (a + 2) % 3)));
  const float r = std::abs(_radius) * across;
  // Height 2 and radius 0.5 at scale 1 leave a half segment of 0.5; height 0.8 would give -0.1,
  // and the clamp to 0 keeps the end points from swapping.
  const float halfSegment = std::max(0.0f, std::abs(_height) * along * 0.5f - r);
  const Vector3 c(m * glm::vec4(_center, 1));
  return WorldShape::Capsule(c - axis * halfSegment, c + axis * halfSegment, r);
}

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeEdited();
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
  ShapeEdited();
}

void CapsuleCollider::SetDirection(int direction) {
  _direction = direction;
  ShapeEdited();
}

Bounds CapsuleCollider::bounds() const { return worldShape().Aabb(); }

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>();
  CheckedProperty<AboveZero>(t, "radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
  CheckedProperty<AboveZero>(t, "height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
  CheckedProperty<AxisIndex>(t, "direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

namespace {
// The && chain registers the base first and the shapes in order; a false result would skip the
// rest.
const bool kRegistered = RegisterType<Collider>("Collider") && RegisterType<BoxCollider>("BoxCollider") &&
                         RegisterType<SphereCollider>("SphereCollider") &&
                         RegisterType<CapsuleCollider>("CapsuleCollider");
}  // namespace

}  // namespace engine

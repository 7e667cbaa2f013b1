#pragma once
// World-space collision shapes and the exact tests between them: what queries, trigger detection
// and the character controller run on the candidates the broadphase picks.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

/// A collider's solid in world space. A box is oriented (unit axes, half extents); a capsule is the
/// segment p0–p1 swept by `radius`; a sphere is `center` and `radius`.
struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vector3 center{0};
  Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 half{0};
  Vector3 p0{0}, p1{0};
  float radius = 0;

  Bounds Aabb() const;
  static WorldShape Box(const Vector3& center, const Vector3 axes[3], const Vector3& half);
  static WorldShape Sphere(const Vector3& center, float radius);
  static WorldShape Capsule(const Vector3& p0, const Vector3& p1, float radius);
};

namespace shapes {

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
/// Closest point of the shape's solid to `p`; `p` itself when inside.
Vector3 ClosestPoint(const WorldShape& s, const Vector3& p);
/// True when the sphere (`c`, `r`) touches or overlaps the shape.
bool OverlapsSphere(const WorldShape& s, const Vector3& c, float r);
/// True when two shapes touch or overlap.
bool Overlaps(const WorldShape& a, const WorldShape& b);
/// Gap between a capsule (segment a–b, radius r) and a shape: positive apart, negative when
/// penetrating (then -gap is a push along `normal` that frees the capsule). `normal` is a unit
/// vector from the shape towards the capsule.
float CapsuleGap(const Vector3& a, const Vector3& b, float r, const WorldShape& s, Vector3& normal);
/// Sweeps a sphere of radius `r` from `origin` along the unit `dir`. True when it touches the shape
/// within [0, maxDistance]: `distance` along dir, the touching `point` on the shape and the
/// surface `normal` there. A sphere already overlapping at the start gives distance 0 and -dir.
bool SphereCast(const WorldShape& s, const Vector3& origin, float r, const Vector3& dir, float maxDistance,
                float& distance, Vector3& point, Vector3& normal);

}  // namespace shapes
}  // namespace engine

#pragma once
// A character's body: an upright capsule moved by Move / SimpleMove that stands on the top of
// solid colliders, slides along them instead of passing through, climbs ledges up to stepOffset,
// and falls off edges onto lower ground. Triggers, colliders in its own subtree and disabled or
// inactive colliders do not block it. As a collider with a body it raises trigger contacts.
// Riding a moving platform: parent it to the platform; ground contact keeps it on top.
#include <span>

#include "engine/physics/Collider.h"

namespace engine {

/// Where the last move touched something (bits).
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool Any(CollisionFlags f, CollisionFlags bits) { return (static_cast<int>(f) & static_cast<int>(bits)) != 0; }

class CharacterController final : public Collider {
 public:
  /// Local units, greater than zero (scaled by the larger of the x and z scales).
  float radius() const { return _radius; }
  void SetRadius(float radius);
  /// Total height including both caps, local units, greater than zero (scaled by the y scale).
  float height() const { return _height; }
  void SetHeight(float height);
  /// Steepest ground, in degrees, that counts as standing (0–90).
  float slopeLimit = 45.0f;
  /// Highest ledge, world units, that a grounded move climbs.
  float stepOffset = 0.3f;
  /// Moves shorter than this (world units) are skipped.
  float minMoveDistance = 0.001f;

  /// The last move ended touching ground (a surface no steeper than slopeLimit) below.
  bool isGrounded() const { return _isGrounded; }
  /// Displacement of the last move divided by the time step, world units per second.
  Vector3 velocity() const { return _velocity; }
  CollisionFlags collisionFlags() const { return _flags; }

  /// Moves by `motion` (world units) as far as solid colliders allow, sliding along them.
  /// Logs an error and does nothing when disabled or on an inactive object.
  CollisionFlags Move(const Vector3& motion);
  /// Moves with `speed` (world units per second; y is ignored) for the current time step, with
  /// gravity added (Physics::gravity, accumulated while airborne). Returns isGrounded.
  bool SimpleMove(const Vector3& speed);

  Bounds bounds() const override;
  static void Reflect(TypeBuilder<CharacterController>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;
  WorldShape ShapeFor(const glm::mat4& localToWorld) const override;
  LocalKey localKey() const override { return {_center, Vector3(_radius, _height, 0), 1}; }

 private:
  // Moves the capsule (segment a–b offset by `moved`) by `delta`, resolving penetrations.
  void MovePass(const Vector3& a, const Vector3& b, float r, const Vector3& delta, Vector3& moved);
  void Resolve(const Vector3& a, const Vector3& b, float r, std::span<const WorldShape> solids, Vector3& moved);

  float _radius = 0.5f;
  float _height = 2.0f;
  bool _isGrounded = false;
  Vector3 _velocity{0};
  CollisionFlags _flags = CollisionFlags::None;
  float _fallSpeed = 0;  // accumulated gravity of SimpleMove, world units per second along gravity
  float _groundCos = 0;  // cosine of slopeLimit, less a slack, for the move under way
};

}  // namespace engine

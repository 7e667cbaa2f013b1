/*
 * Moves an upright capsule in small steps and pushes it out of the solid colliders it overlaps.
 * Move syncs the physics world, then runs an up, an across and a down pass; each MovePass gathers
 * the nearby solids once and calls Resolve after every step, which corrects the running
 * displacement and adds contact flags. The transform is written once, after the passes, so all
 * three work from the same starting capsule plus that displacement. SimpleMove turns a speed into
 * such a motion and carries its fall speed from call to call.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CheckedField.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Surfaces closer than this count as touched (for the flags) without being pushed out of.
constexpr float kContactOffset = 0.01f;
constexpr int kResolveIterations = 4;
const Vector3 kUp(0, 1, 0);

// World shapes of the solid colliders near the current pass, as the broadphase lists them; reused
// between moves (no callbacks run inside a move, so the world does not change during one).
std::vector<WorldShape>& Solids() {
  static std::vector<WorldShape> solids;
  return solids;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void CharacterController::OnAttached() {
  // The body is announced before the collider joins the world, and OnDetached undoes the two in
  // reverse order.
  PhysicsWorld::BodyChanged(gameObject(), true, +1);
  Collider::OnAttached();
}

void CharacterController::OnDetached() {
  Collider::OnDetached();
  PhysicsWorld::BodyChanged(gameObject(), true, -1);
}

WorldShape CharacterController::ShapeFor(const glm::mat4& m) const {
  // Always upright: the capsule follows the transform's position and scale, not its rotation.
  const float sx = glm::length(Vector3(m[0])), sy = glm::length(Vector3(m[1])), sz = glm::length(Vector3(m[2]));
  const float r = std::abs(_radius) * std::max(sx, sz);
  // The height includes both caps, so the radius comes off each half: height 2 and radius 0.5 at
  // scale 1 give half = 0.5. A height below twice the radius gives 0, which makes the capsule a
  // sphere.
  const float half = std::max(0.0f, std::abs(_height) * sy * 0.5f - r);
  const Vector3 c(m * glm::vec4(_center, 1));
  return WorldShape::Capsule(c - kUp * half, c + kUp * half, r);
}

void CharacterController::SetRadius(float radius) {
  _radius = radius;
  ShapeEdited();
}

void CharacterController::SetHeight(float height) {
  _height = height;
  ShapeEdited();
}

Bounds CharacterController::bounds() const { return worldShape().Aabb(); }

CollisionFlags CharacterController::Move(const Vector3& motion) {
  if (!enabled() || !gameObject().activeInHierarchy()) {
    Debug::LogError("CharacterController.Move called on inactive controller '" + gameObject().name + "'");
    return CollisionFlags::None;
  }
  if (!Finite(motion)) {
    Debug::LogError("CharacterController.Move of '" + gameObject().name + "': the motion is not a finite vector");
    return _flags;
  }
  const float dt = Time::deltaTime();
  // A skipped move keeps the earlier flags and grounded state, so a character standing still stays
  // grounded, but its velocity reads zero.
  if (glm::length(motion) < minMoveDistance) {
    _velocity = Vector3(0);
    return _flags;
  }
  PhysicsWorld::Sync();
  const WorldShape s = worldShape();
  _flags = CollisionFlags::None;
  // The slack lets a slope of exactly slopeLimit pass despite rounding: 45 degrees gives about
  // 0.7070 instead of 0.7071.
  _groundCos = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad) - 1e-4f;
  Vector3 moved(0);
  // Up by the step height, across, then down by the step height and the vertical motion: a grounded
  // character climbs ledges up to stepOffset and keeps to the ground going down them.
  const Vector3 across(motion.x, 0, motion.z);
  // _isGrounded still holds the previous move's result here, so an airborne or purely vertical
  // move gets no climb.
  const float climb = _isGrounded && glm::length(across) > 1e-6f ? std::max(0.0f, stepOffset) : 0.0f;
  MovePass(s.p0, s.p1, s.radius, kUp * climb, moved);
  MovePass(s.p0, s.p1, s.radius, across, moved);
  // Takes the climb back along with the vertical motion: a climb of 0.3 and motion.y of -0.1 go
  // down 0.4, unless a ledge or the ground stops the capsule sooner.
  MovePass(s.p0, s.p1, s.radius, kUp * (motion.y - climb), moved);
  if (moved != Vector3(0)) transform().SetPosition(transform().position() + moved);
  _velocity = dt > 0 ? moved / dt : Vector3(0);
  _isGrounded = Any(_flags, CollisionFlags::Below);
  return _flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  const float dt = Time::deltaTime();
  // Standing drops the accumulated fall, yet gravity is added again right after, so the move still
  // presses down and can find the ground.
  if (_isGrounded) _fallSpeed = 0;
  _fallSpeed += Physics::gravity().y * dt;
  Move(Vector3(speed.x * dt, _fallSpeed * dt, speed.z * dt));
  return _isGrounded;
}

void CharacterController::MovePass(const Vector3& a, const Vector3& b, float r, const Vector3& delta, Vector3& moved) {
  const float length = glm::length(delta);
  if (length < 1e-7f) return;
  // Steps of at most half the radius, so a thin wall is met before the capsule's core reaches it.
  const int steps = std::clamp(static_cast<int>(std::ceil(length / std::max(r * 0.5f, 0.01f))), 1, 256);
  Bounds sweep = Bounds::FromMinMax(glm::min(a, b) - r, glm::max(a, b) + r);
  sweep.center += moved;
  Bounds end = sweep;
  end.center += delta;
  sweep.Encapsulate(end);
  // The margin keeps solids in the list that a push may bring within reach, since the list is not
  // gathered again during the pass.
  sweep.extents += Vector3(r + kContactOffset);
  std::vector<WorldShape>& solids = Solids();
  solids.clear();
  const std::span<const int> candidates = PhysicsWorld::Candidates(sweep);
  const PhysicsWorld::Entry* entries = PhysicsWorld::entries();
  for (int slot : candidates) {
    const PhysicsWorld::Entry& e = entries[slot];
    if (PhysicsWorld::Present(e) && !e.collider->isTrigger && !e.transform->IsChildOf(transform())) solids.push_back(e.shape);
  }
  const Vector3 step = delta / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    moved += step;
    Resolve(a, b, r, solids, moved);
  }
}

void CharacterController::Resolve(const Vector3& a, const Vector3& b, float r, std::span<const WorldShape> solids,
                                  Vector3& moved) {
  const float groundCos = _groundCos;
  // Pushing out of one solid can press the capsule into another, as in a corner, so the list is
  // walked again until a round pushes nothing or the iterations run out.
  for (int iteration = 0; iteration < kResolveIterations; ++iteration) {
    bool pushed = false;
    for (const WorldShape& solid : solids) {
      Vector3 normal;
      const float gap = shapes::CapsuleGap(a + moved, b + moved, r, solid, normal);
      if (gap >= kContactOffset) continue;
      // The normal points from the solid towards the capsule: a flat floor has normal.y 1 and sets
      // Below, a ceiling has -1 and sets Above, a wall has 0 and sets Sides.
      if (normal.y >= groundCos) _flags = _flags | CollisionFlags::Below;
      else if (normal.y <= -0.7f) _flags = _flags | CollisionFlags::Above;
      else _flags = _flags | CollisionFlags::Sides;
      if (gap < 0) {
        // Undoes only the part of the step that went into the surface, which leaves the sliding
        // part.
        moved += normal * -gap;
        pushed = true;
      }
    }
    if (!pushed) break;
  }
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
  t.Base<Collider>();
  // Radius and height go through their setters so that a loaded value also reaches ShapeEdited;
  // the plain fields below are not part of the shape.
  CheckedProperty<AboveZero>(t, "radius", &CharacterController::radius, &CharacterController::SetRadius);
  CheckedProperty<AboveZero>(t, "height", &CharacterController::height, &CharacterController::SetHeight);
  t.Field("slopeLimit", &CharacterController::slopeLimit);
  CheckedField<NotNegative>(t, "stepOffset", &CharacterController::stepOffset);
  t.Field("minMoveDistance", &CharacterController::minMoveDistance)
      .ReadOnly("isGrounded", &CharacterController::isGrounded)
      .ReadOnly("velocity", &CharacterController::velocity)
      .Method("SimpleMove", &CharacterController::SimpleMove)
      .Method("Move", &CharacterController::Move);
}

namespace {
const bool kRegistered = RegisterType<CharacterController>("CharacterController");
}  // namespace

}  // namespace engine

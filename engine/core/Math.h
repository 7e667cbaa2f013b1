#pragma once
// Vector, quaternion and colour types of the engine, with the axis conventions of the world:
// y is up, +z is forward, a positive yaw turns +z towards +x; Euler angles (degrees) apply z,
// then x, then y.
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

/// RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

/// RGBA colour with 8-bit channels.
struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color32&, const Color32&) = default;
};

namespace math {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees (applied z, then x, then y).
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees, each in [0, 360), such that Euler(result) == q.
Vector3 EulerAngles(const Quaternion& q);
/// Rotation whose +z looks along `forward` with `up` as near to +y as it can be; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
/// Rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Angle in degrees between two rotations, 0..180.
float Angle(const Quaternion& a, const Quaternion& b);
/// Spherical interpolation from `a` to `b` the shortest way round, `t` clamped to 0..1; a unit
/// rotation for unit inputs (a at 0, b or its equal -b at 1).
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

/// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// `t` wrapped into [0, length).
float Repeat(float t, float length);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float InverseLerp(float a, float b, float v);

/// Critically damped smoothing towards `target`. `velocity` is the caller's state (units per second),
/// `smoothTime` is roughly the time to reach the target (seconds), `deltaTime` in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
/// SmoothDamp for angles in degrees: takes the shortest way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = 1e30f);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = 1e30f);

float Distance(const Vector3& a, const Vector3& b);
/// Unit vector in the direction of v, or zero for a (near) zero vector.
Vector3 Normalized(const Vector3& v);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
/// Per-component absolute value without branches (glm::abs compares and branches, which costs
/// in tight loops over random data). Same values, except that -0 comes out as +0.
inline Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace math
}  // namespace engine

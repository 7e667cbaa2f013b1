/*
 * Implements the rotation, angle, smoothing and stepping helpers on top of glm. Angles come in and
 * go out in degrees and are radians only around the trigonometric calls. A near-zero axis or
 * forward vector yields the identity rotation. The angle helpers rest on Repeat, which wraps by
 * floor and so handles negative values too.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-12f) return Quaternion(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion Euler(const Vector3& d) {
  // Quaternion products apply right to left, so z turns first, then x, then y; EulerAngles relies
  // on this order.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vector3 EulerAngles(const Quaternion& q) {
  // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its elements.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; element (row 1, col 2) is -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  // The clamp keeps rounding just past 1 from making asin return NaN.
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // asin and atan2 also give negative angles; -90 becomes 270.
  auto wrap = [](float rad) { return Repeat(rad * kRad2Deg, 360.0f); };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = Normalized(forward);
  if (f == Vector3(0)) return Quaternion(1, 0, 0, 0);
  Vector3 r = glm::cross(up, f);
  // With up parallel to forward the cross product vanishes, so another axis stands in: y, or x
  // when forward is itself nearly vertical.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // For unit quaternions the dot product is the cosine of half the angle, hence the doubling
  // below; abs treats q and -q as one rotation. Rotations within about 0.16 degrees of each other
  // count as equal and give 0.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quaternion to = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0) {  // q and -q are one rotation: take the nearer of the two
    to = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.0f - 1e-6f) return glm::normalize(a * (1 - t) + to * t);  // too close for sin(theta)
  const float theta = std::acos(cosTheta);
  const float sinTheta = std::sin(theta);
  return glm::normalize((a * std::sin((1 - t) * theta) + to * std::sin(t * theta)) / sinTheta);
}

// floor rounds down, so -30 with length 360 gives -30 + 360 = 330; the clamp catches rounding just
// outside the range.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  // From 350 to 10, -340 wraps to 20. From 10 to 350, 340 exceeds 180 and becomes -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// a may exceed b: InverseLerp(10, 0, 2) is -8 / -10 = 0.8.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Critically damped spring, integrated with a rational approximation of exp(-omega * dt).
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees limits its speed: maxSpeed 10 and smoothTime 0.5 let it
  // act on at most 5 units.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
  // Restates the target within half a turn of current: 350 to 10 becomes 350 to 370, so the result
  // may leave the 0 to 360 range.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float len = glm::length(change);
  // Scales the whole vector to keep its direction; limiting each component would bend the path.
  if (len > maxChange) change = change / len * maxChange;
  const Vector3 clampedTarget = current - change;
  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vector3 output = clampedTarget + (change + temp) * exp;
  // Positive when the output lies beyond the target as seen from the start.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = deltaTime > 0 ? (output - target) / deltaTime : Vector3(0);
  }
  return output;
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

Vector3 Normalized(const Vector3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vector3(0);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 d = target - current;
  const float len = glm::length(d);
  // The zero-length test keeps a negative maxDistance from dividing 0 by 0.
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

}  // namespace engine::math

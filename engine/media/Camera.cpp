/*
 * Finds the main camera and converts points between world, viewport and screen space. Both
 * directions use the half-extents of the view at the point's depth: fixed for an orthographic
 * camera, growing with depth for a perspective one. Screen supplies the pixel size and so the
 * aspect ratio. Attached cameras sit in a live list, which the main camera lookup walks.
 */
#include "engine/media/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/media/Screen.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

LiveList<Camera>& Cameras() {
  static LiveList<Camera> cameras;
  return cameras;
}

const bool kRegistered = RegisterType<Camera>("Camera");

}  // namespace

Camera* Camera::main() {
  for (Camera* c : Cameras().items())
    if (c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

// Casting before the division keeps the fraction: 1080 x 1920 gives 0.5625, where integer division
// would give 0.
float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = transform();
  const Vector3 d = world - t.position();
  // Projects the offset onto the camera's own axes, so local.z is the depth along its forward
  // direction.
  const Vector3 local(glm::dot(d, t.right()), glm::dot(d, t.up()), glm::dot(d, t.forward()));
  float halfHeight = orthographicSize;
  if (!orthographic) {
    // With a field of view of 60 and depth 10 this is tan(30 degrees) * 10, about 5.77. Behind the
    // camera it turns negative, which mirrors x and y.
    halfHeight = std::tan(fieldOfView * 0.5f * math::kDeg2Rad) * local.z;
    // A point on the camera plane has no projection; keep it finite.
    if (std::abs(halfHeight) < 1e-6f) halfHeight = halfHeight < 0 ? -1e-6f : 1e-6f;
  }
  const float halfWidth = halfHeight * aspect();
  // Maps -half..half to 0..1, so the view's centre gives 0.5 and its right edge 1. Points outside
  // the view are not clamped.
  return Vector3(0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return Vector3(v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const Transform& t = transform();
  // Turns pixels into -1..1: on a 1080 pixel wide screen, x = 810 gives 0.5.
  const float vx = screen.x / static_cast<float>(Screen::width()) * 2 - 1;
  const float vy = screen.y / static_cast<float>(Screen::height()) * 2 - 1;
  // At z = 0 a perspective view has no extent, so every pixel maps to the camera's own position.
  const float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * math::kDeg2Rad) * screen.z;
  const float halfWidth = halfHeight * aspect();
  return t.position() + t.right() * (vx * halfWidth) + t.up() * (vy * halfHeight) + t.forward() * screen.z;
}

void Camera::OnAttached() { Cameras().Add(this); }
void Camera::OnDetached() { Cameras().Remove(this); }

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Base<Behaviour>()
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize);
}

}  // namespace engine

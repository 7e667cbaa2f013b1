#pragma once
// A camera: what the player sees. Draws nothing headless; the game asks it for the main camera
// and for where a world point lands on the screen (Screen's size, pixels, origin bottom left).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class C> class TypeBuilder;

class Camera : public Behaviour {
 public:
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  /// Half the view's height in world units (orthographic).
  float orthographicSize = 5;

  /// The first enabled camera on an active object tagged "MainCamera", in creation order; null
  /// when there is none. Valid for the current call.
  static Camera* main();

  /// Screen pixels of `world`: x right and y up from the bottom-left corner, z the distance in
  /// front of the camera in world units (negative behind it).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// Viewport coordinates: 0..1 across the screen, z as for WorldToScreenPoint.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  /// The world point at screen pixel (x, y) and distance z in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  /// Width / height of the screen.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  static void Reflect(TypeBuilder<Camera>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;
};

}  // namespace engine

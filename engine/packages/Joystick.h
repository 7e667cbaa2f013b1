#pragma once
// The on-screen virtual joystick. Whatever drives the run (the scenario runner's joystick step,
// later a window's pointer) feeds the stick with Feed; the joystick component in the scene
// reports it while it is active and enabled, and reads (0, 0) otherwise.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class C> class TypeBuilder;

class Joystick : public Behaviour {
 public:
  /// Sets the stick: each axis clamped to -1..1, then the length to at most 1. Reset to (0, 0)
  /// at the start of every run.
  static void Feed(Vector2 stick);
  /// The fed stick, whether or not a joystick exists.
  static Vector2 fed();

  /// Axis "Horizontal" or "Vertical" of the first active, enabled joystick in the scene, -1..1;
  /// 0 when there is none. Any other name logs an error and reads 0.
  static float GetAxis(std::string_view axis);

  /// This joystick's stick: the fed value while active and enabled, (0, 0) otherwise.
  Vector2 Direction() const;
  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }

  static void Reflect(TypeBuilder<Joystick>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;
};

}  // namespace engine

#pragma once
// The demo scene's one component (until the game has a scene of its own): it walks with the
// joystick, spins, and logs a numbered line every `period` seconds, so `camp play` and the
// scenario tests have something to watch.
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace app {

class DemoBeacon : public engine::Behaviour {
 public:
  std::string message = "beacon";
  /// Seconds of game time between log lines.
  float period = 1.0f;
  /// Degrees per second about y.
  float spinSpeed = 0.0f;
  /// World units per second at full stick.
  float speed = 2.0f;
  /// Lines logged so far (run-time).
  int Count = 0;

  void Start() override;
  void Update() override;
  /// Logs "<message> ping" at once.
  void Ping();
  void SetSpin(float degreesPerSecond) { spinSpeed = degreesPerSecond; }

  static void Reflect(engine::TypeBuilder<DemoBeacon>& t);

 private:
  engine::Routine Beat();
};

}  // namespace app

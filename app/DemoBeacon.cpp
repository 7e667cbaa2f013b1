/*
 * A component that moves with the joystick, turns about y and logs a numbered line at intervals.
 * Start launches the Beat coroutine, which runs beside the per-frame Update; Reflect exposes the
 * fields and methods by name.
 */
#include "app/DemoBeacon.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/packages/Joystick.h"
#include "engine/reflect/Reflect.h"

namespace app {
namespace {
// Initialising this constant registers the type, so no explicit call is needed.
const bool kRegistered = engine::RegisterType<DemoBeacon>("DemoBeacon");
}

void DemoBeacon::Reflect(engine::TypeBuilder<DemoBeacon>& t) {
  t.Base<engine::Behaviour>()
      .Field("message", &DemoBeacon::message)
      .Field("period", &DemoBeacon::period)
      .Field("spinSpeed", &DemoBeacon::spinSpeed)
      .Field("speed", &DemoBeacon::speed)
      .RuntimeField("Count", &DemoBeacon::Count)
      .Method("Ping", &DemoBeacon::Ping)
      .Method("SetSpin", &DemoBeacon::SetSpin);
}

void DemoBeacon::Start() { StartCoroutine(Beat()); }

void DemoBeacon::Update() {
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 stick(engine::Joystick::GetAxis("Horizontal"), 0, engine::Joystick::GetAxis("Vertical"));
  // World space keeps the walking direction independent of the spin.
  transform().Translate(stick * (speed * dt), engine::Space::World);
  if (spinSpeed != 0) transform().Rotate({0, spinSpeed * dt, 0});
}

void DemoBeacon::Ping() { engine::Debug::Log(message + " ping"); }

engine::Routine DemoBeacon::Beat() {
  for (;;) {
    co_await engine::WaitForSeconds{period};
    engine::Debug::Log(message + " " + std::to_string(++Count));
  }
}

}  // namespace app

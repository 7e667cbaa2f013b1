/*
 * Holds one shared stick value, which Feed writes and joystick components read back through
 * Direction while active and enabled. Components join a shared list on attach and leave it on
 * detach, and GetAxis answers from the first usable entry in that list.
 */
#include "engine/packages/Joystick.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

struct JoystickState {
  Vector2 stick{0};
  std::vector<Joystick*> live;  // in attach order
};

JoystickState& State() {
  static JoystickState state;
  // The callback zeroes the stick but leaves live alone, because OnAttached and OnDetached keep
  // that list in step with the components.
  static const bool registered = Statics::Register([] { State().stick = Vector2(0); });
  (void)registered;
  return state;
}

const bool kRegistered = RegisterType<Joystick>("Joystick");

}  // namespace

void Joystick::Feed(Vector2 stick) {
  stick = glm::clamp(stick, Vector2(-1), Vector2(1));
  const float length = glm::length(stick);
  // Scaling keeps the direction while capping the diagonal: (1, 1) has length 1.41 and becomes
  // about (0.71, 0.71).
  if (length > 1) stick /= length;
  State().stick = stick;
}

Vector2 Joystick::fed() { return State().stick; }

float Joystick::GetAxis(std::string_view axis) {
  const bool horizontal = axis == "Horizontal";
  if (!horizontal && axis != "Vertical") {
    Debug::LogError("Input axis '" + std::string(axis) + "' is not set up (use \"Horizontal\" or \"Vertical\")");
    return 0;
  }
  for (const Joystick* j : State().live) {
    if (!j->isActiveAndEnabled()) continue;
    const Vector2 d = j->Direction();
    return horizontal ? d.x : d.y;
  }
  return 0;
}

Vector2 Joystick::Direction() const { return isActiveAndEnabled() ? State().stick : Vector2(0); }

void Joystick::OnAttached() { State().live.push_back(this); }
void Joystick::OnDetached() { std::erase(State().live, this); }

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
  t.Base<Behaviour>().ReadOnly("Horizontal", &Joystick::Horizontal).ReadOnly("Vertical", &Joystick::Vertical);
}

}  // namespace engine

#include "app/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/packages/Joystick.h"

namespace app {
namespace {

constexpr double kLegSeconds = 1.5;
constexpr engine::Vector2 kTour[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 0}};
constexpr int kLegs = static_cast<int>(sizeof kTour / sizeof kTour[0]);

}  // namespace

void Autopilot::Steer() {
  const int leg = static_cast<int>(engine::Time::timeAsDouble() / kLegSeconds) % kLegs;
  if (leg == _leg) return;
  _leg = leg;
  engine::Joystick::Feed(kTour[leg]);
}

void Autopilot::Report(std::FILE* out) {
  if (!engine::Time::Reached(_nextReport)) return;
  _nextReport += 1.0;
  const engine::GameObject* player = engine::GameObject::Find("Player");
  if (!player) return;
  const engine::Vector3 p = player->transform().position();
  std::fprintf(out, "[%8.3f s] Player at (%.2f, %.2f, %.2f), heading %.0f\n", engine::Time::timeAsDouble(), p.x, p.y, p.z,
               player->transform().eulerAngles().y);
}

}  // namespace app

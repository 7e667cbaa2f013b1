/*
 * Measures frame time and elapsed game time on every update and writes both into a text. The two
 * values are static, so they can be read without the component and outlive it; that is why they
 * are reset at creation and through the statics registry.
 */
#include "game/services/GraphManager.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace game {

std::string GraphManager::FrameLine(float deltaTime) {
  // The guard avoids dividing by zero before the first measurement. A time of 0.02 s gives "20.0
  // ms" and "(50 fps)".
  const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
  return fmt::format("{:.1f} ms\n({:.0f} fps)", deltaTime * 1000.0f, fps);
}

std::string GraphManager::ClockLine(float gameTimer) {
  const long whole = static_cast<long>(gameTimer);
  // Hours are dropped: 125.7 s gives "02 : 05", and so does 3725 s, because 62 minutes wrap to 2.
  return fmt::format("{:02} : {:02}", static_cast<long>(gameTimer / 60) % 60, whole % 60);
}

void GraphManager::ResetClock() {
  _deltaTime = 0;
  _gameTimer = 0;
}

void GraphManager::Awake() { ResetClock(); }

void GraphManager::Update() {
  // Moves a tenth of the way to the newest frame time, which damps spikes. Starting from 0 with
  // steady 0.02 s frames it reads 0.002, then 0.0038, so the first frames show too high a rate.
  _deltaTime += (engine::Time::unscaledDeltaTime() - _deltaTime) * 0.1f;
  _gameTimer += engine::Time::deltaTime();
  engine::Text* text = uiText.Get();
  // Tested after both values have advanced, so the static getters keep working without a text.
  if (!text) {
    if (!_reportedMissing) engine::Debug::LogError("GraphManager on '" + gameObject().name + "' has no text to write to");
    _reportedMissing = true;
    return;
  }
  text->text = FrameLine(_deltaTime) + "\n" + ClockLine(_gameTimer);
}

void GraphManager::Reflect(engine::TypeBuilder<GraphManager>& t) { t.Base<engine::Behaviour>().Field("uiText", &GraphManager::uiText); }

namespace {
const bool kRegistered = engine::RegisterType<GraphManager>("GraphManager");
const bool kReset = engine::Statics::Register([] { GraphManager::ResetClock(); });
}  // namespace

}  // namespace game

/*
 * Turns the application's pause callback into a raise of the onPause channel, from the one
 * instance that Awake keeps across scene loads.
 */
#include "game/flow/Pause.h"

#include "engine/core/World.h"

namespace game {

void Pause::Awake() {
  if (Pause* live = _instance.Get(); live && live != this) {
    engine::Destroy(&gameObject());
    return;
  }
  _instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void Pause::OnApplicationPause(bool paused) {
  // A duplicate marked for destruction may still receive the callback; the instance check keeps it
  // from raising the channel.
  if (!paused || _instance.Get() != this) return;
  if (VoidEvent* channel = onPause.Get()) channel->Raise();
}

void Pause::Reflect(engine::TypeBuilder<Pause>& t) { t.Base<engine::Behaviour>().Field("onPause", &Pause::onPause); }

namespace {
const bool kRegistered = engine::RegisterType<Pause>("Pause");
}

}  // namespace game

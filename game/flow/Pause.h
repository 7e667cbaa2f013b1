#pragma once
// Tells the scene when the application goes to the background, through a channel. One instance
// lives for the whole run: a second one (from a reloaded scene) destroys its own object.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "game/core/events/GameEvents.h"

namespace game {

class Pause : public engine::Behaviour {
 public:
  /// Raised each time the application is paused; may be null.
  engine::Ref<VoidEvent> onPause;

  static Pause* Instance() { return _instance.Get(); }

  void Awake() override;
  /// Pausing raises onPause; resuming raises nothing.
  void OnApplicationPause(bool paused) override;

  static void Reflect(engine::TypeBuilder<Pause>& t);

 private:
  static inline engine::Ref<Pause> _instance;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_instance);
};

}  // namespace game

#pragma once
// The game controller. For now its static haptic pulse and the pulse type it supplies; the
// level flow comes with its subsystem.
#include "engine/core/Behaviour.h"
#include "engine/core/Statics.h"
#include "engine/packages/Haptics.h"
#include "engine/reflect/Reflect.h"

namespace game {

class GameController : public engine::Behaviour {
 public:
  /// The pulse given by Vibrate (scene setting).
  engine::HapticPulse hapticType = engine::HapticPulse::Selection;

  /// One haptic pulse of the type taken at creation; before any controller existed, of the
  /// package's first type. Whether it is felt is the package's global switch.
  static void Vibrate();

  void Awake() override;

  static void Reflect(engine::TypeBuilder<GameController>& t);

 private:
  static inline engine::HapticPulse _hapticType = engine::HapticPulse::Selection;
  static inline const bool _resetRegistered =
      engine::Statics::Register([] { _hapticType = engine::HapticPulse::Selection; });
};

}  // namespace game

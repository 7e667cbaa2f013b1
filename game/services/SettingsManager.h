#pragma once
// The settings menu: its operations are bound to the menu's buttons and toggles in the scene. It
// mutes and unmutes all audio, switches haptics and opens the Android links of GameSettings.
// Before its first frame it applies the stored switches (audio pause and haptics).
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class SettingsManager : public engine::Behaviour {
 public:
  /// Flips the global audio pause and stores the new state as SoundStatus.
  void ToggleSound();
  /// Flips VibrateStatue and switches the haptics package to match.
  void ToggleVibrate();
  void OpenPrivacyPolicy();
  void OpenAppURL();
  void OpenMoreGames();

  void Start() override;

  static void Reflect(engine::TypeBuilder<SettingsManager>& t);
};

}  // namespace game

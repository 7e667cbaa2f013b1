/*
 * Connects the menu's operations to GameSettings and to the engine's audio and haptics switches.
 * Start pushes the stored values into the engine, the toggles change a state in both places, and
 * the link methods open an address read from GameSettings. Without a GameSettings instance each of
 * these does nothing.
 */
#include "game/services/SettingsManager.h"

#include "engine/storage/Application.h"
#include "engine/media/AudioListener.h"
#include "engine/packages/Haptics.h"
#include "game/services/GameSettings.h"

namespace game {

void SettingsManager::Start() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  // The stored status is used directly as the pause flag: true means the audio is paused, false
  // means it plays.
  engine::AudioListener::SetPause(settings->SoundStatus());
  engine::Haptics::SetHapticsActive(settings->VibrateStatue());
}

void SettingsManager::ToggleSound() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  // The live pause state is flipped, not the stored one, and the result is then stored. With audio
  // playing, pause goes from false to true and true is saved.
  engine::AudioListener::SetPause(!engine::AudioListener::pause());
  settings->SetSoundStatus(engine::AudioListener::pause());
}

void SettingsManager::ToggleVibrate() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  // Here the stored value leads: it is flipped first, and haptics then receive what is read back.
  settings->SetVibrateStatue(!settings->VibrateStatue());
  engine::Haptics::SetHapticsActive(settings->VibrateStatue());
}

void SettingsManager::OpenPrivacyPolicy() {
  if (GameSettings* settings = GameSettings::Instance()) engine::Application::OpenURL(settings->PrivacyPolicy());
}

void SettingsManager::OpenAppURL() {
  if (GameSettings* settings = GameSettings::Instance()) engine::Application::OpenURL(settings->AppUrl());
}

void SettingsManager::OpenMoreGames() {
  if (GameSettings* settings = GameSettings::Instance()) engine::Application::OpenURL(settings->MoreGames());
}

void SettingsManager::Reflect(engine::TypeBuilder<SettingsManager>& t) {
  t.Base<engine::Behaviour>()
      .Method("ToggleSound", &SettingsManager::ToggleSound)
      .Method("ToggleVibrate", &SettingsManager::ToggleVibrate)
      .Method("OpenPrivacyPolicy", &SettingsManager::OpenPrivacyPolicy)
      .Method("OpenAppURL", &SettingsManager::OpenAppURL)
      .Method("OpenMoreGames", &SettingsManager::OpenMoreGames);
}

namespace {
const bool kRegistered = engine::RegisterType<SettingsManager>("SettingsManager");
}

}  // namespace game

/*
 * Supplies the settings asset on demand and keeps its two switches in step with the player's
 * preferences. Instance loads the asset once, caches it and lets stored switches override the
 * asset's values; the setters then write each change to both memory and preferences. The remaining
 * methods derive values from the asset's fields, such as test or configured advert ids, an image
 * name or a firing time. Callers should go through Instance, since that is where the stored
 * switches are applied.
 */
#include "game/services/GameSettings.h"

#include <fmt/format.h>

#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "game/core/Extentions.h"
#include "game/services/AdManager.h"

namespace game {

namespace {
// These exact spellings are what ReadSwitch compares against, so the two must change together; a
// stored "true" in lower case is not recognised.
const char* BoolText(bool value) { return value ? "True" : "False"; }

bool ReadSwitch(const char* key, bool fallback) {
  // A key that was never written is the normal first-run case and yields the default silently;
  // only unreadable text leads to the warning below.
  if (!engine::PlayerPrefs::HasKey(key)) return fallback;
  const std::string stored = engine::PlayerPrefs::GetString(key, "");
  if (stored == "True") return true;
  if (stored == "False") return false;
  engine::Debug::LogWarning(fmt::format("Preference '{}' holds neither True nor False; the settings' value {} is used", key,
                                        BoolText(fallback)));
  // The unreadable text stays in the preferences, so the warning comes back on later loads until a
  // setter overwrites it.
  return fallback;
}
}  // namespace

std::chrono::system_clock::time_point FireTime::Delay(std::chrono::system_clock::time_point now) const {
  // The three parts add up and may be fractional: 30 seconds, 2 minutes and 1 hour give 30 + 120 +
  // 3600 = 3750 s, and 0.5 minutes gives 30 s.
  const double seconds = delaySeconds + delayMinutes * 60 + delayHours * 3600;
  // The sum is a floating-point count of seconds, so it needs an explicit cast to the clock's own
  // unit; any fraction below one tick is cut off. Negative delays are not rejected and give a
  // moment before now.
  return now + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

GameSettings* GameSettings::Instance() {
  // The usual path: while the cached asset is alive, neither the resources nor the preferences are
  // read again.
  if (GameSettings* live = _instance.Get()) return live;
  GameSettings* loaded = engine::Resources::Load<GameSettings>(kResourcePath);
  if (!loaded) {
    engine::Debug::LogError(std::string("GameSettings: no settings asset at resources/") + kResourcePath);
    // Nothing is cached on failure, so the next call tries the load again and logs again. Callers
    // have to handle null.
    return nullptr;
  }
  _instance = loaded;
  // Runs once per load, before the caller sees the asset. A reload after the asset went away
  // starts from the asset's values, so the stored switches must be applied again.
  loaded->ReadBackSwitches();
  return loaded;
}

void GameSettings::ReadBackSwitches() {
  // The current field value is the fallback, so this has to run while the fields still hold what
  // the asset supplied. Assigning the fields directly, rather than through the setters, avoids
  // writing defaults into the preferences.
  _soundStatus = ReadSwitch(kSoundKey, _soundStatus);
  _vibrateStatus = ReadSwitch(kVibrateKey, _vibrateStatus);
}

void GameSettings::SetSoundStatus(bool muted) {
  // The flag's sense is muted, not audible: passing true silences the game and stores "True" under
  // the sound key.
  _soundStatus = muted;
  engine::PlayerPrefs::SetString(kSoundKey, BoolText(muted));
}

void GameSettings::SetVibrateStatue(bool on) {
  _vibrateStatus = on;
  engine::PlayerPrefs::SetString(kVibrateKey, BoolText(on));
}

// The name comes from the running application, not from the asset's own productName field; a
// product called Demo gives "Demo.png".
std::string GameSettings::ShareImageName() const { return fmt::format("{0}.png", engine::Application::productName()); }

std::string GameSettings::FirstNetworkInterstitialId() const {
  // The choice is made on each call, so a change of useTestAds affects the next request. A
  // configured id that is empty is returned empty, unlike in AdManager, which replaces it.
  return useTestAds ? AdManager::kTestInterstitialUnitId : firstNetwork_Android_InterstitialId;
}
std::string GameSettings::FirstNetworkRewardedId() const {
  return useTestAds ? AdManager::kTestRewardedUnitId : firstNetwork_Android_RewardedId;
}
std::string GameSettings::FirstNetworkBannerId() const {
  return useTestAds ? AdManager::kTestBannerUnitId : firstNetwork_Android_BannerId;
}
std::string GameSettings::MediationAppKey() const { return useTestAds ? kTestMediationAppKey : mediation_Android_AppKey; }

// The list is not checked here; the empty case is left to Extentions::Random. The result is a
// separate copy, so changing it leaves the asset untouched.
Notification GameSettings::GetRandomNotification() const { return Extentions::Random(notifications); }

void Notification::Reflect(engine::TypeBuilder<Notification>& t) {
  t.Field("title", &Notification::title).Field("message", &Notification::message);
}

void FireTime::Reflect(engine::TypeBuilder<FireTime>& t) {
  t.Field("delaySeconds", &FireTime::delaySeconds)
      .Field("delayMinutes", &FireTime::delayMinutes)
      .Field("delayHours", &FireTime::delayHours);
}

void GameSettings::Reflect(engine::TypeBuilder<GameSettings>& t) {
  // The switches are exposed twice: the underscored fields give raw access to the asset's values,
  // while the SoundStatus and VibrateStatue properties at the end go through the setters and
  // therefore also store the preference.
  t.Base<engine::ScriptableObject>()
      .Field("_soundStatus", &GameSettings::_soundStatus)
      .Field("_vibrateStatus", &GameSettings::_vibrateStatus)
      .Field("url_Android_PrivacyPolicy", &GameSettings::url_Android_PrivacyPolicy)
      .Field("url_iOS_PrivacyPolicy", &GameSettings::url_iOS_PrivacyPolicy)
      .Field("url_Android", &GameSettings::url_Android)
      .Field("url_iOS", &GameSettings::url_iOS)
      .Field("url_Android_MoreGames", &GameSettings::url_Android_MoreGames)
      .Field("url_iOS_MoreGames", &GameSettings::url_iOS_MoreGames)
      .Field("shareImage", &GameSettings::shareImage)
      .Field("shareMessage", &GameSettings::shareMessage)
      .Field("bundleIdentifier", &GameSettings::bundleIdentifier)
      .Field("productName", &GameSettings::productName)
      .Field("canShowAds", &GameSettings::canShowAds)
      .Field("adNetwork", &GameSettings::adNetwork)
      .Field("useTestAds", &GameSettings::useTestAds)
      .Field("firstNetwork_Android_InterstitialId", &GameSettings::firstNetwork_Android_InterstitialId)
      .Field("firstNetwork_Android_RewardedId", &GameSettings::firstNetwork_Android_RewardedId)
      .Field("firstNetwork_Android_BannerId", &GameSettings::firstNetwork_Android_BannerId)
      .Field("firstNetwork_iOS_InterstitialId", &GameSettings::firstNetwork_iOS_InterstitialId)
      .Field("firstNetwork_iOS_RewardedId", &GameSettings::firstNetwork_iOS_RewardedId)
      .Field("firstNetwork_iOS_BannerId", &GameSettings::firstNetwork_iOS_BannerId)
      .Field("secondNetwork_SdkKey", &GameSettings::secondNetwork_SdkKey)
      .Field("mediation_Android_AppKey", &GameSettings::mediation_Android_AppKey)
      .Field("mediation_iOS_AppKey", &GameSettings::mediation_iOS_AppKey)
      .Field("mediation_AndroidStore_AppKey", &GameSettings::mediation_AndroidStore_AppKey)
      .Field("thirdNetwork_SdkKey", &GameSettings::thirdNetwork_SdkKey)
      .Field("thirdNetwork_Android_InterstitialId", &GameSettings::thirdNetwork_Android_InterstitialId)
      .Field("thirdNetwork_Android_RewardedId", &GameSettings::thirdNetwork_Android_RewardedId)
      .Field("thirdNetwork_Android_BannerId", &GameSettings::thirdNetwork_Android_BannerId)
      .Field("thirdNetwork_iOS_InterstitialId", &GameSettings::thirdNetwork_iOS_InterstitialId)
      .Field("thirdNetwork_iOS_RewardedId", &GameSettings::thirdNetwork_iOS_RewardedId)
      .Field("thirdNetwork_iOS_BannerId", &GameSettings::thirdNetwork_iOS_BannerId)
      .Field("notifications", &GameSettings::notifications)
      .Field("notificationFireTimes", &GameSettings::notificationFireTimes)
      .Property("SoundStatus", &GameSettings::SoundStatus, &GameSettings::SetSoundStatus)
      .Property("VibrateStatue", &GameSettings::VibrateStatue, &GameSettings::SetVibrateStatue);
}

namespace {
// The && chain runs from left to right, so the enum and Notification, both used by fields of
// GameSettings, are registered before it. A false result would skip the registrations after it.
const bool kRegistered =
    engine::RegisterEnum<AdNetworkType>("AdNetworkType", {{"FirstNetwork", AdNetworkType::FirstNetwork},
                                                          {"SecondNetwork", AdNetworkType::SecondNetwork},
                                                          {"MediationNetwork", AdNetworkType::MediationNetwork},
                                                          {"ThirdNetwork", AdNetworkType::ThirdNetwork}}) &&
    engine::RegisterType<Notification>("Notification") && engine::RegisterType<FireTime>("FireTime") &&
    engine::RegisterType<GameSettings>("GameSettings");
}  // namespace

}  // namespace game

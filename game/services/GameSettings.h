#pragma once
// The game's settings asset, loaded by name ("GameSettings") from the resources: the sound and
// vibration switches, the store and policy links, sharing text, advert identifiers of several ad
// networks and local-notification texts. The two switches are stored under the preference keys
// "Sound" and "Vibrate" (text True or False) on every change and read back when the asset loads,
// the asset's own values serving as defaults.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/ScriptableObject.h"
#include "engine/scene/Sprite.h"

namespace game {

/// The text of one local notification.
struct Notification {
  std::string title;
  std::string message;
  static void Reflect(engine::TypeBuilder<Notification>& t);
};

/// When a local notification fires, as a delay from the moment it is scheduled.
struct FireTime {
  double delaySeconds = 0;
  double delayMinutes = 0;
  double delayHours = 0;
  /// `now` plus the three delays. The caller gives the moment (the game reads no clock itself).
  std::chrono::system_clock::time_point Delay(std::chrono::system_clock::time_point now) const;
  static void Reflect(engine::TypeBuilder<FireTime>& t);
};

/// The ad networks the asset holds identifiers for.
enum class AdNetworkType { FirstNetwork = 0, SecondNetwork = 1, MediationNetwork = 2, ThirdNetwork = 3 };

class GameSettings : public engine::ScriptableObject {
 public:
  static constexpr const char* kResourcePath = "GameSettings";
  static constexpr const char* kSoundKey = "Sound";
  static constexpr const char* kVibrateKey = "Vibrate";
  /// The mediation network's app key handed out while `useTestAds` is on.
  static constexpr const char* kTestMediationAppKey = "5e1f0c2a";

  /// The asset, loaded on first use (and again if it went away); null, with a logged error, when
  /// the resources hold none. Valid until the end of the run.
  static GameSettings* Instance();

  /// True while all audio is muted. Setting it stores "Sound".
  bool SoundStatus() const { return _soundStatus; }
  void SetSoundStatus(bool muted);
  /// True while haptics are on. Setting it stores "Vibrate".
  bool VibrateStatue() const { return _vibrateStatus; }
  void SetVibrateStatue(bool on);

  /// The Android links.
  const std::string& PrivacyPolicy() const { return url_Android_PrivacyPolicy; }
  const std::string& AppUrl() const { return url_Android; }
  const std::string& MoreGames() const { return url_Android_MoreGames; }
  /// The product name followed by ".png".
  std::string ShareImageName() const;

  /// The first network's Android unit ids, or its test unit ids while `useTestAds` is on.
  std::string FirstNetworkInterstitialId() const;
  std::string FirstNetworkRewardedId() const;
  std::string FirstNetworkBannerId() const;
  /// The mediation network's Android app key, or a test key while `useTestAds` is on.
  std::string MediationAppKey() const;
  /// The third network's Android unit ids (no test switch).
  const std::string& ThirdNetworkInterstitialId() const { return thirdNetwork_Android_InterstitialId; }
  const std::string& ThirdNetworkRewardedId() const { return thirdNetwork_Android_RewardedId; }
  const std::string& ThirdNetworkBannerId() const { return thirdNetwork_Android_BannerId; }

  /// A uniformly chosen notification; an empty one, with a logged error, when there is none.
  Notification GetRandomNotification() const;

  // Asset fields, in file order.
  bool _soundStatus = false;
  bool _vibrateStatus = true;
  std::string url_Android_PrivacyPolicy = "https://example.com/privacy";
  std::string url_iOS_PrivacyPolicy = "https://example.com/privacy";
  std::string url_Android = "https://example.com/store";
  std::string url_iOS = "https://example.com/store";
  std::string url_Android_MoreGames = "https://example.com/more-games";
  std::string url_iOS_MoreGames = "https://example.com/more-games";
  engine::Ref<engine::Sprite> shareImage;
  std::string shareMessage = "Hey, Check this game out.";
  std::string bundleIdentifier;
  std::string productName;
  bool canShowAds = false;
  AdNetworkType adNetwork = AdNetworkType::FirstNetwork;
  bool useTestAds = false;
  std::string firstNetwork_Android_InterstitialId;
  std::string firstNetwork_Android_RewardedId;
  std::string firstNetwork_Android_BannerId;
  std::string firstNetwork_iOS_InterstitialId;
  std::string firstNetwork_iOS_RewardedId;
  std::string firstNetwork_iOS_BannerId;
  std::string secondNetwork_SdkKey;
  std::string mediation_Android_AppKey;
  std::string mediation_iOS_AppKey;
  std::string mediation_AndroidStore_AppKey;
  std::string thirdNetwork_SdkKey;
  std::string thirdNetwork_Android_InterstitialId;
  std::string thirdNetwork_Android_RewardedId;
  std::string thirdNetwork_Android_BannerId;
  std::string thirdNetwork_iOS_InterstitialId;
  std::string thirdNetwork_iOS_RewardedId;
  std::string thirdNetwork_iOS_BannerId;
  std::vector<Notification> notifications;
  std::vector<double> notificationFireTimes;

  static void Reflect(engine::TypeBuilder<GameSettings>& t);

 private:
  /// The stored switches replace the asset's values where they hold True or False.
  void ReadBackSwitches();

  static inline engine::Ref<GameSettings> _instance;
};

}  // namespace game

#pragma once
// The one facade through which the game reports to the analytics service, and the start-up of
// the social, analytics and attribution services (with the tracking prompt first on iOS). It
// also applies the one remote setting the game uses: the minimum time between interstitials.
//
// Events logged before the analytics service is initialised (the level start at the first
// frame, for instance) are queued and sent in order right after it is.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Attribution.h"
#include "engine/reflect/Reflect.h"
#include "engine/core/Routine.h"

namespace game {

class TavrelAnalytics : public engine::Behaviour, public engine::ITrackingAuthorizationListener {
 public:
  /// Name the advert events carry as their ad SDK name.
  static constexpr const char* kMediationNetworkName = "StandInMediation";
  /// Remote key of the minimum seconds between interstitials, and its default.
  static constexpr const char* kITimerKey = "ITimer";
  static constexpr const char* kITimerDefault = "120";
  /// Seconds after start-up at which the remote limit is read (once, no retry).
  static constexpr float kRemoteDelay = 5;

  /// The live facade: the known one, else the first in the scene, else a new object named
  /// "TavrelAnalytics" carrying one. Null only while the application quits.
  static TavrelAnalytics* Instance();

  /// Progression events: the level number as plain decimal text.
  void LogLevelStartedEvent(int levelNo);
  void LogLevelCompleteEvent(int levelNo);
  void LogLevelFailedEvent(int levelNo);
  /// Design events "ItemUnlocked : NAME" and "Upgrades : NAME".
  void LogUnlockItemEvent(const std::string& eventName);
  void LogUpgradeEvent(const std::string& eventName);
  /// An interstitial was closed: design event "RewardType : Interstitial" and an ad event.
  void LogInterstitialEvent();
  /// A rewarded advert paid out: design event "RewardType : NAME" and an ad event.
  void LogRewardEvent(const std::string& eventName);

  /// Events waiting for the analytics service.
  std::size_t PendingEventCount() const { return _pending.size(); }

  /// The prompt's answer (any answer) carries start-up on: analytics, remote limit, attribution.
  void OnTrackingAuthorization(engine::TrackingStatus status) override;

  // Scene settings.
  /// Token passed to the attribution service (12 characters).
  std::string appTokenAndroid = "c4mpA7tr1b0k";
  engine::AttributionEnvironment environment = engine::AttributionEnvironment::Production;
  engine::AttributionLogLevel logLevel = engine::AttributionLogLevel::Info;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<TavrelAnalytics>& t);

 private:
  void StartSocial();
  void OnSocialInitComplete();
  void OnGameShown(bool isGameShown);
  /// Everything after the prompt (or at once off iOS).
  void ContinueStartUp();
  void StartAttribution();
  engine::Routine ConfigureITimer();
  /// Runs `event` now when the service is initialised, else queues it.
  void Send(std::function<void()> event);
  void FlushPending();

  std::vector<std::function<void()>> _pending;
  bool _duplicate = false;
  bool _startedUp = false;
  bool _gameHidden = false;
  float _timeScaleBeforeHidden = 1;

  static inline engine::Ref<TavrelAnalytics> _instance;
};

/// `text` read as a whole decimal int (surrounding spaces and a sign allowed); false for anything
/// else, including values out of range.
bool ParseWholeInt(const std::string& text, int* value);

}  // namespace game

#pragma once
// The ads facade: one persistent object that owns the advert configuration, starts the
// advertising service and, for every adapter the service reports ready, loads one advert of each
// format through the format components on the same object (InterstitialAds, RewardedAds,
// BannerAds).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/Advertising.h"
#include "engine/reflect/Reflect.h"

namespace game {

class InterstitialAds;
class RewardedAds;
class BannerAds;

class AdManager : public engine::Behaviour {
 public:
  /// Unit ids used when the configured one is empty (the stand-in network's test units).
  static constexpr const char* kTestInterstitialUnitId = "test-unit/interstitial";
  static constexpr const char* kTestRewardedUnitId = "test-unit/rewarded";
  static constexpr const char* kTestBannerUnitId = "test-unit/banner";

  /// The live facade, or null when none was created.
  static AdManager* Instance() { return _instance.Get(); }
  /// The format components found on the facade's object at its creation (null when missing).
  static inline engine::Ref<InterstitialAds> m_InterstitialAds;
  static inline engine::Ref<RewardedAds> m_RewardedAds;
  static inline engine::Ref<BannerAds> m_BannerAds;

  bool AreAdsOn() const { return !_disableAds; }
  /// The configured unit id of the format, or the test unit id when it is empty.
  std::string InterstitialAdUnitId() const;
  std::string RewardedAdUnitId() const;
  std::string BannerAdUnitId() const;

  /// Starts the advertising service (nothing when ads are disabled). Called before the first frame.
  void Init();
  /// The service's start report: each ready adapter loads one advert of each format.
  void OnInitCallback(const engine::AdInitStatus& status);
  /// The same over a plain list of adapters. A state that is neither ready nor not ready is
  /// logged as an error and that adapter skipped.
  void OnAdaptersReported(const std::vector<std::pair<std::string, engine::AdapterStatus>>& adapters);

  // Scene settings.
  /// No service start, no loading, no showing.
  bool _disableAds = false;
  /// The application's id at the ad network (not read by the game).
  std::string m_android_AppId;
  std::string m_android_BannerAdUnitID;
  std::string m_android_InterstitialAdUnitID;
  std::string m_android_RewardedAdUnitID;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<AdManager>& t);

 private:
  void LoadEveryFormat();

  bool _duplicate = false;
  static inline engine::Ref<AdManager> _instance;
};

}  // namespace game

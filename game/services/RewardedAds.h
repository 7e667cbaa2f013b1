#pragma once
// Rewarded adverts: a caller's action runs when the player has watched one to the end. The
// service's closed and earned-reward events only set flags; the reward, the interstitial timer
// reset, reloading, alerts and analytics follow in the next Update.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/Advertising.h"
#include "engine/reflect/Reflect.h"

namespace game {

class RewardedAds : public engine::Behaviour {
 public:
  void Initialize() { LoadRewarded(); }
  /// Replaces the current unit with a new one for the facade's unit id and loads it; nothing
  /// when ads are disabled.
  void LoadRewarded();
  /// Shows a rewarded advert and runs `rewardAction` once it has been watched; `rewardString`
  /// names the reward for analytics. Offline: an alert. Ads disabled: the reward at once. None
  /// loaded: an alert and a new load. The action is kept until it runs or is replaced.
  void ShowRewarded(const std::string& rewardString, std::function<void()> rewardAction);

  void Update() override;

  static void Reflect(engine::TypeBuilder<RewardedAds>& t);

 private:
  void RewardedAdClosed();
  static void ResetInterstitialTimer();

  bool _isClosed = false;
  bool _isRewarded = false;
  std::string _rewardString;
  std::function<void()> _onRewardAction;
  std::unique_ptr<engine::RewardedAd> _rewardedAd;
};

}  // namespace game

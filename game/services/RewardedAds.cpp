/*
 * Carries one rewarded advert from loading to payout. ShowRewarded stores the caller's action and
 * reward name, the advert's events set two flags, and the next Update settles them: a close with a
 * reward goes on to RewardedAdClosed, a close without one only resets the interstitial timer and
 * shows an alert. RewardedAdClosed is also called directly when ads are off.
 */
#include "game/services/RewardedAds.h"

#include "engine/core/Log.h"
#include "game/core/Helper.h"
#include "game/rewards/AlertManager.h"
#include "game/services/AdManager.h"
#include "game/services/InterstitialAds.h"
#include "game/services/TavrelAnalytics.h"

namespace game {

namespace {
void ShowAlert(const char* message) {
  if (AlertManager* alerts = AlertManager::Instance()) alerts->Notification(message, 1, 0.5f);
}
}  // namespace

void RewardedAds::LoadRewarded() {
  AdManager* facade = AdManager::Instance();
  if (!facade) {
    engine::Debug::LogError("RewardedAds: no AdManager; nothing is loaded");
    return;
  }
  if (!facade->AreAdsOn()) return;
  if (_rewardedAd) _rewardedAd->Destroy();
  _rewardedAd = std::make_unique<engine::RewardedAd>(facade->RewardedAdUnitId());
  // The unit is owned here and drops its events when destroyed, so `this` outlives every call.
  _rewardedAd->OnAdClosed.Add([this] { _isClosed = true; });
  _rewardedAd->OnUserEarnedReward.Add([this](const engine::AdReward&) { _isRewarded = true; });
  _rewardedAd->Load();
}

void RewardedAds::ShowRewarded(const std::string& rewardString, std::function<void()> rewardAction) {
  // Stored before any check, so even a call that ends in an alert replaces the name and action of
  // an earlier one.
  _rewardString = rewardString;
  _onRewardAction = std::move(rewardAction);
  if (!Helper::InternetIsAvailable()) {
    ShowAlert("No Internet Connection");
    return;
  }
  AdManager* facade = AdManager::Instance();
  if (!facade || !facade->AreAdsOn()) {
    // The action runs inside this call, before ShowRewarded returns, and no advert is shown.
    RewardedAdClosed();
    return;
  }
  if (_rewardedAd && _rewardedAd->IsLoaded()) {
    // Flags left by an earlier advert must not decide this one.
    _isClosed = false;
    _isRewarded = false;
    _rewardedAd->Show();
    return;
  }
  ShowAlert("AD not available, Please Try Later");
  LoadRewarded();
}

void RewardedAds::Update() {
  if (!_isClosed) return;
  _isClosed = false;
  // Both flags are read together here, so the order in which the two events arrived between two
  // Updates makes no difference.
  if (_isRewarded) {
    _isRewarded = false;
    RewardedAdClosed();
    return;
  }
  ResetInterstitialTimer();
  ShowAlert("No Reward : Please watch full video");
}

void RewardedAds::RewardedAdClosed() {
  LoadRewarded();
  // Moved out and cleared before the call, so a stored action runs at most once, and a new one
  // stored from inside the call is not wiped afterwards.
  std::function<void()> action = std::move(_onRewardAction);
  _onRewardAction = nullptr;
  if (action) action();
  ResetInterstitialTimer();
  if (TavrelAnalytics* analytics = TavrelAnalytics::Instance()) analytics->LogRewardEvent(_rewardString);
}

void RewardedAds::ResetInterstitialTimer() {
  if (InterstitialAds* interstitial = AdManager::m_InterstitialAds.Get()) interstitial->ResetTimeVar();
}

void RewardedAds::Reflect(engine::TypeBuilder<RewardedAds>& t) {
  t.Base<engine::Behaviour>()
      .RuntimeField("_isClosed", &RewardedAds::_isClosed)
      .RuntimeField("_isRewarded", &RewardedAds::_isRewarded)
      .RuntimeField("_rewardString", &RewardedAds::_rewardString)
      .Method("Initialize", &RewardedAds::Initialize);
}

namespace {
const bool kRegistered = engine::RegisterType<RewardedAds>("RewardedAds");
}

}  // namespace game

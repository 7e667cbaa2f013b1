/*
 * Keeps one interstitial on hand and replaces it with a fresh one after a close. The advert's
 * close event only raises `_isClosed`; the next Update turns that flag into the timer reset, the
 * reload and the analytics event, so none of these run inside the advert's callback.
 * ShowInterstitial tests the same timer that Update advances.
 */
#include "game/services/InterstitialAds.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/Helper.h"
#include "game/services/AdManager.h"
#include "game/services/TavrelAnalytics.h"

namespace game {

void InterstitialAds::Update() {
  // Advanced before the close check, so a close handled in this frame leaves the timer at exactly
  // 0.
  _timeVar += engine::Time::unscaledDeltaTime();
  if (_isClosed) {
    _isClosed = false;
    InterstitialAdClosed();
  }
}

void InterstitialAds::LoadInterstitial() {
  AdManager* facade = AdManager::Instance();
  if (!facade) {
    engine::Debug::LogError("InterstitialAds: no AdManager; nothing is loaded");
    return;
  }
  if (!facade->AreAdsOn()) return;
  if (_interstitial) _interstitial->Destroy();
  _interstitial = std::make_unique<engine::InterstitialAd>(facade->InterstitialAdUnitId());
  // The unit is owned here and drops its events when destroyed, so `this` outlives every call.
  _interstitial->OnAdClosed.Add([this] { _isClosed = true; });
  _interstitial->Load();
}

void InterstitialAds::ShowInterstitial() {
  AdManager* facade = AdManager::Instance();
  if (!Helper::InternetIsAvailable() || !facade || !facade->AreAdsOn()) return;
  if (!_interstitial || !_interstitial->IsLoaded()) {
    LoadInterstitial();
    return;
  }
  // Strictly greater: with a limit of 120, a timer at 120 shows nothing and one at 120.5 shows the
  // advert. When it is too early, the loaded unit is kept for a later call.
  if (_timeVar > timeVarLimit) _interstitial->Show();
}

void InterstitialAds::InterstitialAdClosed() {
  _timeVar = 0;
  LoadInterstitial();
  if (TavrelAnalytics* analytics = TavrelAnalytics::Instance()) analytics->LogInterstitialEvent();
}

void InterstitialAds::Reflect(engine::TypeBuilder<InterstitialAds>& t) {
  t.Base<engine::Behaviour>()
      .Field("useRemoteTimeLimit", &InterstitialAds::useRemoteTimeLimit)
      .Field("timeVarLimit", &InterstitialAds::timeVarLimit)
      .RuntimeField("_timeVar", &InterstitialAds::_timeVar)
      .RuntimeField("_isClosed", &InterstitialAds::_isClosed)
      .Method("Initialize", &InterstitialAds::Initialize)
      .Method("ShowInterstitial", &InterstitialAds::ShowInterstitial)
      .Method("ResetTimeVar", &InterstitialAds::ResetTimeVar)
      .Method("SetTimeVarLimit", &InterstitialAds::SetTimeVarLimit);
}

namespace {
const bool kRegistered = engine::RegisterType<InterstitialAds>("InterstitialAds");
}

}  // namespace game

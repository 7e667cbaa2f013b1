#pragma once
// Full-screen adverts between plays, no more often than the time limit allows: one is shown only
// when more than `timeVarLimit` seconds have passed since the last reset (a closed interstitial,
// a closed rewarded advert, the remote limit being applied). The timer runs on unscaled time, so
// a paused game (time scale 0) still counts towards the next interstitial.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/platform/Advertising.h"
#include "engine/reflect/Reflect.h"

namespace game {

class InterstitialAds : public engine::Behaviour {
 public:
  /// Loads an advert (as LoadInterstitial).
  void Initialize() { LoadInterstitial(); }
  /// Replaces the current unit with a new one for the facade's unit id and loads it; nothing
  /// when ads are disabled.
  void LoadInterstitial();
  /// Shows the loaded advert when online, ads are on and the limit has passed; without a loaded
  /// advert it loads one and shows nothing.
  void ShowInterstitial();
  void ResetTimeVar() { _timeVar = 0; }

  bool UsingRemoteTimeLimit() const { return useRemoteTimeLimit; }
  /// Minimum seconds between two interstitials.
  void SetTimeVarLimit(float seconds) { timeVarLimit = seconds; }
  float TimeVarLimit() const { return timeVarLimit; }
  /// Unscaled seconds since the last reset.
  float TimeVar() const { return _timeVar; }

  void Update() override;

  static void Reflect(engine::TypeBuilder<InterstitialAds>& t);

 private:
  void InterstitialAdClosed();

  bool _isClosed = false;
  float _timeVar = 0;
  std::unique_ptr<engine::InterstitialAd> _interstitial;
  bool useRemoteTimeLimit = false;
  float timeVarLimit = 0;
};

}  // namespace game

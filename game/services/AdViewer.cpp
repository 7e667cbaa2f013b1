/*
 * Forwards advert requests from the UI to the components that AdManager publishes in its static
 * references. It keeps no state and looks the component up on every call, so a call made before
 * AdManager has woken logs an error and a later one can succeed.
 */
#include "game/services/AdViewer.h"

#include "engine/core/Log.h"
#include "game/services/AdManager.h"
#include "game/services/BannerAds.h"
#include "game/services/InterstitialAds.h"

namespace game {

void AdViewer::ShowInterstitial() {
  if (InterstitialAds* interstitial = AdManager::m_InterstitialAds.Get()) interstitial->ShowInterstitial();
  else engine::Debug::LogError("AdViewer: no InterstitialAds registered by an AdManager");
}

void AdViewer::ToggleBanner(bool state) {
  BannerAds* banner = AdManager::m_BannerAds.Get();
  if (!banner) {
    engine::Debug::LogError("AdViewer: no BannerAds registered by an AdManager");
    return;
  }
  // Both branches also record the wish inside BannerAds, so the call counts even when no view has
  // been loaded yet.
  if (state) banner->ShowBanner();
  else banner->HideBanner();
}

void AdViewer::Reflect(engine::TypeBuilder<AdViewer>& t) {
  t.Base<engine::Behaviour>()
      .Method("ShowInterstitial", &AdViewer::ShowInterstitial)
      .Method("ToggleBanner", &AdViewer::ToggleBanner);
}

namespace {
const bool kRegistered = engine::RegisterType<AdViewer>("AdViewer");
}

}  // namespace game

/*
 * Owns at most one banner view and remembers whether it should be visible. Show and hide requests
 * update that wish first and then the view if there is one; each load builds a new view and
 * applies the wish to it.
 */
#include "game/services/BannerAds.h"

#include "engine/core/Log.h"
#include "game/services/AdManager.h"

namespace game {

void BannerAds::LoadBanner() {
  AdManager* facade = AdManager::Instance();
  if (!facade) {
    engine::Debug::LogError("BannerAds: no AdManager; nothing is loaded");
    return;
  }
  if (!facade->AreAdsOn()) return;
  // The old view is told to destroy itself before its replacement is built; the assignment below
  // then frees the C++ object, which invalidates pointers obtained from View.
  if (_bannerView) _bannerView->Destroy();
  _bannerView = std::make_unique<engine::BannerView>(facade->BannerAdUnitId(), engine::AdSize::Banner, engine::AdPosition::Bottom);
  _bannerView->Load();
  if (_showWanted) _bannerView->Show();
}

void BannerAds::ShowBanner() {
  _showWanted = true;
  if (_bannerView) _bannerView->Show();
}

void BannerAds::HideBanner() {
  // Clearing the wish also keeps a view created by a later load from being shown.
  _showWanted = false;
  if (_bannerView) _bannerView->Hide();
}

void BannerAds::Reflect(engine::TypeBuilder<BannerAds>& t) {
  t.Base<engine::Behaviour>()
      .Method("Initialize", &BannerAds::Initialize)
      .Method("ShowBanner", &BannerAds::ShowBanner)
      .Method("HideBanner", &BannerAds::HideBanner);
}

namespace {
const bool kRegistered = engine::RegisterType<BannerAds>("BannerAds");
}

}  // namespace game

#pragma once
// The banner strip at the bottom of the screen. A new load replaces (destroys) the previous view.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/platform/Advertising.h"
#include "engine/reflect/Reflect.h"

namespace game {

class BannerAds : public engine::Behaviour {
 public:
  void Initialize() { LoadBanner(); }
  /// A standard-size view at the bottom for the facade's banner unit id, loaded; the previous
  /// view is destroyed first. Nothing when ads are disabled.
  void LoadBanner();
  /// Show or hide the current view. A show asked before the first load (the level start comes
  /// before the network's ready report) is remembered and applied to the view when it loads.
  void ShowBanner();
  void HideBanner();
  /// The current view, or null. Valid until the next load.
  engine::BannerView* View() const { return _bannerView.get(); }

  static void Reflect(engine::TypeBuilder<BannerAds>& t);

 private:
  std::unique_ptr<engine::BannerView> _bannerView;
  bool _showWanted = false;  // the last of ShowBanner / HideBanner asked for a shown banner
};

}  // namespace game

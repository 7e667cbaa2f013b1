#pragma once
// What the UI's advert buttons call: an interstitial, and the banner on or off.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class AdViewer : public engine::Behaviour {
 public:
  /// ShowInterstitial on the facade's interstitial component (an error is logged without one).
  void ShowInterstitial();
  /// Shows the banner when `state`, else hides it.
  void ToggleBanner(bool state);

  static void Reflect(engine::TypeBuilder<AdViewer>& t);
};

}  // namespace game

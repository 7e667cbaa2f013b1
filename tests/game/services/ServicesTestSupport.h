#pragma once
// A run with its trace captured (PlatformTest) and a small scene holding the ads facade, its
// three format components and, when asked, the analytics facade.
#include <string>

#include "engine/platform/PlatformConfig.h"
#include "engine/platform/PlatformTestSupport.h"
#include "engine/core/Json.h"
#include "engine/scene/SceneManager.h"
#include "game/services/AdManager.h"
#include "game/services/BannerAds.h"
#include "game/services/InterstitialAds.h"
#include "game/services/RewardedAds.h"
#include "game/services/TavrelAnalytics.h"

namespace camp::test {

class ServicesTest : public PlatformTest {
 protected:
  /// Loads a scene with "Ads" (AdManager and formats; `adManager` and `interstitial` are extra
  /// JSON fields of those components) and, with `analytics`, "Analytics" (TavrelAnalytics).
  static void LoadAdsScene(const std::string& adManager = "", const std::string& interstitial = "", bool analytics = true) {
    const std::string a = adManager.empty() ? "" : ", " + adManager;
    const std::string i = interstitial.empty() ? "" : ", " + interstitial;
    std::string objects = R"({"name": "Ads", "components": [{"type": "AdManager")" + a +
                          R"(}, {"type": "InterstitialAds")" + i +
                          R"(}, {"type": "RewardedAds"}, {"type": "BannerAds"}, {"type": "AdViewer"}]})";
    if (analytics) objects += R"(, {"name": "Analytics", "components": [{"type": "TavrelAnalytics"}]})";
    engine::SceneManager::LoadSceneJson(engine::ParseJson(R"({"name": "ads", "objects": [)" + objects + "]}", "ads.scene.json"),
                                        "ads.scene.json");
  }
  static void Platform(const std::string& json) { engine::PlatformConfig::Configure(engine::ParseJson(json, "platform")); }

  static game::InterstitialAds* Interstitial() { return game::AdManager::m_InterstitialAds.Get(); }
  static game::RewardedAds* Rewarded() { return game::AdManager::m_RewardedAds.Get(); }
  static game::BannerAds* Banner() { return game::AdManager::m_BannerAds.Get(); }

  /// The "event" of every design line, in order.
  std::vector<std::string> DesignEvents() {
    std::vector<std::string> out;
    for (const engine::Json& j : Lines("analytics"))
      if (j["kind"] == "design") out.push_back(j["event"]);
    return out;
  }
  /// Lines of `ev` with op `op`.
  int Count(const std::string& ev, const std::string& op) {
    int n = 0;
    for (const engine::Json& j : Lines(ev))
      if (j.value("op", "") == op) ++n;
    return n;
  }
};

}  // namespace camp::test

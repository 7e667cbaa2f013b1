#pragma once
// Stand-in for the advertising service: start-up with a report of its network adapters, and
// interstitial, rewarded and banner units. Outcomes (adapter readiness, whether loads succeed,
// whether a rewarded advert is watched to the end, how long an advert stays up) come from
// PlatformConfig. Every call is traced (ev "ads", with "op" and the call's arguments), and every
// callback and event arrives through PlatformDispatch: at the start of a later frame, never
// inside the call. A unit's pending events are dropped when the unit is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/platform/PlatformDispatch.h"

namespace engine {

class Object;

struct AdapterStatus {
  enum class State { NotReady, Ready };
  State initializationState = State::NotReady;
  std::string description;
};

/// What Advertising::Initialize reports: each adapter by name, in configuration order.
class AdInitStatus {
 public:
  const std::vector<std::pair<std::string, AdapterStatus>>& adapters() const { return _adapters; }

 private:
  friend class Advertising;
  std::vector<std::pair<std::string, AdapterStatus>> _adapters;
};

class Advertising {
 public:
  /// Starts the service; `onComplete` gets the adapters' readiness at the next frame. It is
  /// dropped when `owner` (if given) is destroyed by then.
  static void Initialize(std::function<void(const AdInitStatus&)> onComplete, const Object* owner = nullptr);
  static bool isInitialized();
};

/// What a watched rewarded advert pays.
struct AdReward {
  std::string type = "Reward";
  double amount = 1;
};

/// What the full-screen units share: loading, the loaded state, closing and destruction.
class FullScreenAd {
 public:
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  /// Closed by the player after being shown.
  PlatformEvent<> OnAdClosed;

  /// Starts loading; ready from the next frame when loads of this format succeed in this run.
  void Load();
  bool IsLoaded() const;
  /// Frees the unit: its pending events are dropped, later calls are refused with a warning.
  void Destroy();
  const std::string& unitId() const { return _unitId; }

 protected:
  /// `format` names the unit in traces and messages ("interstitial", "rewarded"); `loads` is the
  /// run setting that decides whether its loads succeed.
  FullScreenAd(std::string unitId, const char* format, bool PlatformSettings::*loads);
  ~FullScreenAd();
  /// Traces the show and takes the loaded advert (shown once); false, with a warning, when the
  /// unit is destroyed or nothing is loaded.
  bool TakeForShow();
  /// Delivers the close `adSeconds` after the show, after `beforeClose` (while the unit lives).
  void PostClose(std::function<void()> beforeClose, Trace::Fields closeFields);

  const char* _format;
  std::string _unitId;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);

 private:
  bool PlatformSettings::*_loads;
  bool _loaded = false;
  bool _destroyed = false;
};

/// A full-screen advert between plays. Loaded adverts are shown once; load again after closing.
class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string unitId);
  /// Shows a loaded advert (a warning and nothing else when none is loaded).
  void Show();
};

/// A video that pays a reward when watched to the end.
class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string unitId);
  /// Watched to the end; comes before OnAdClosed.
  PlatformEvent<const AdReward&> OnUserEarnedReward;
  void Show();
};

enum class AdSize { Banner, LargeBanner, MediumRectangle, SmartBanner };
enum class AdPosition { Top, Bottom, Center };

/// A strip advert at an edge of the screen; it is drawn while shown and loaded.
class BannerView {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void Load();
  bool IsLoaded() const { return _loaded; }
  /// Banners are shown from creation until hidden.
  void Show();
  void Hide();
  bool isShown() const { return _shown; }
  void Destroy();
  const std::string& unitId() const { return _unitId; }

 private:
  std::string _unitId;
  AdSize _size;
  AdPosition _position;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  bool _loaded = false;
  bool _shown = true;
  bool _destroyed = false;
};

}  // namespace engine

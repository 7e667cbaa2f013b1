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

/// A full-screen advert between plays. Loaded adverts are shown once; load again after closing.
class InterstitialAd {
 public:
  explicit InterstitialAd(std::string unitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  /// Closed by the player after being shown.
  PlatformEvent<> OnAdClosed;

  /// Starts loading; ready from the next frame when loads succeed in this run.
  void Load();
  bool IsLoaded() const;
  /// Shows a loaded advert (a warning and nothing else when none is loaded).
  void Show();
  /// Frees the unit: its pending events are dropped, later calls are refused with a warning.
  void Destroy();
  const std::string& unitId() const { return _unitId; }

 private:
  std::string _unitId;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  bool _loaded = false;
  bool _destroyed = false;
};

/// A video that pays a reward when watched to the end.
class RewardedAd {
 public:
  explicit RewardedAd(std::string unitId);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  /// Closed after being shown, with or without a reward (the reward comes first).
  PlatformEvent<> OnAdClosed;
  /// Watched to the end.
  PlatformEvent<const AdReward&> OnUserEarnedReward;

  void Load();
  bool IsLoaded() const;
  void Show();
  void Destroy();
  const std::string& unitId() const { return _unitId; }

 private:
  std::string _unitId;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  bool _loaded = false;
  bool _destroyed = false;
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

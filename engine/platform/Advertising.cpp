#include "engine/platform/Advertising.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/platform/PlatformConfig.h"

namespace engine {
namespace {

bool& Initialized() {
  static bool initialized = false;
  static const bool registered = Statics::Register([] { Initialized() = false; });
  (void)registered;
  return initialized;
}

void TraceAds(const char* op, const char* format, const std::string& unit, Trace::Fields extra = Trace::Fields::object()) {
  Trace::Fields f = {{"op", op}, {"format", format}, {"unit", unit}};
  for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
  Trace::Write("ads", f);
}

// Refuses calls on a destroyed unit (the service would throw; we log and go on).
bool Usable(bool destroyed, const char* format, const std::string& unit, const char* op) {
  if (!destroyed) return true;
  Debug::LogWarning(std::string("Ads: ") + op + " on a destroyed " + format + " unit '" + unit + "' is ignored.");
  return false;
}

const char* SizeName(AdSize size) {
  switch (size) {
    case AdSize::Banner: return "Banner";
    case AdSize::LargeBanner: return "LargeBanner";
    case AdSize::MediumRectangle: return "MediumRectangle";
    case AdSize::SmartBanner: return "SmartBanner";
  }
  return "Banner";
}

const char* PositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::Center: return "Center";
  }
  return "Bottom";
}

// Posts a load's outcome: the unit is loaded from the next delivery when loads succeed.
template <class Unit>
void PostLoad(Unit* unit, bool& loaded, const std::shared_ptr<int>& alive, const char* format, bool succeeds) {
  loaded = false;
  PlatformDispatch::Post(
      [unit, &loaded, format, succeeds] {
        loaded = succeeds;
        TraceAds(succeeds ? "loaded" : "loadFailed", format, unit->unitId());
      },
      0, alive);
}

}  // namespace

void Advertising::Initialize(std::function<void(const AdInitStatus&)> onComplete, const Object* owner) {
  Trace::Write("ads", {{"op", "initialize"}});
  Initialized() = true;
  AdInitStatus status;
  Trace::Fields adapters = Trace::Fields::array();
  for (const AdapterSetting& a : PlatformConfig::Current().adapters) {
    AdapterStatus s;
    s.initializationState = a.ready ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady;
    s.description = a.ready ? "Ready" : "Not ready";
    status._adapters.emplace_back(a.name, s);
    adapters.push_back({{"name", a.name}, {"ready", a.ready}});
  }
  PlatformDispatch::Post(
      [status = std::move(status), adapters = std::move(adapters), onComplete = std::move(onComplete)] {
        Trace::Write("ads", {{"op", "initialized"}, {"adapters", adapters}});
        if (onComplete) onComplete(status);
      },
      0, nullptr, owner);
}

bool Advertising::isInitialized() { return Initialized(); }

// --- Interstitial ---

InterstitialAd::InterstitialAd(std::string unitId) : _unitId(std::move(unitId)) { TraceAds("create", "interstitial", _unitId); }

InterstitialAd::~InterstitialAd() { _alive.reset(); }

void InterstitialAd::Load() {
  TraceAds("load", "interstitial", _unitId);
  if (!Usable(_destroyed, "interstitial", _unitId, "Load")) return;
  PostLoad(this, _loaded, _alive, "interstitial", PlatformConfig::Current().interstitialLoads);
}

bool InterstitialAd::IsLoaded() const {
  TraceAds("isLoaded", "interstitial", _unitId, {{"value", _loaded}});
  return _loaded;
}

void InterstitialAd::Show() {
  TraceAds("show", "interstitial", _unitId, {{"loaded", _loaded}});
  if (!Usable(_destroyed, "interstitial", _unitId, "Show")) return;
  if (!_loaded) {
    Debug::LogWarning("Ads: the interstitial '" + _unitId + "' is not loaded; nothing is shown.");
    return;
  }
  _loaded = false;  // an advert is shown once
  PlatformDispatch::Post(
      [this] {
        TraceAds("closed", "interstitial", _unitId);
        OnAdClosed.Invoke();
      },
      PlatformConfig::Current().adSeconds, _alive);
}

void InterstitialAd::Destroy() {
  TraceAds("destroy", "interstitial", _unitId);
  _destroyed = true;
  _loaded = false;
  _alive = std::make_shared<int>(0);  // pending events of the old unit expire
}

// --- Rewarded ---

RewardedAd::RewardedAd(std::string unitId) : _unitId(std::move(unitId)) { TraceAds("create", "rewarded", _unitId); }

RewardedAd::~RewardedAd() { _alive.reset(); }

void RewardedAd::Load() {
  TraceAds("load", "rewarded", _unitId);
  if (!Usable(_destroyed, "rewarded", _unitId, "Load")) return;
  PostLoad(this, _loaded, _alive, "rewarded", PlatformConfig::Current().rewardedLoads);
}

bool RewardedAd::IsLoaded() const {
  TraceAds("isLoaded", "rewarded", _unitId, {{"value", _loaded}});
  return _loaded;
}

void RewardedAd::Show() {
  TraceAds("show", "rewarded", _unitId, {{"loaded", _loaded}});
  if (!Usable(_destroyed, "rewarded", _unitId, "Show")) return;
  if (!_loaded) {
    Debug::LogWarning("Ads: the rewarded advert '" + _unitId + "' is not loaded; nothing is shown.");
    return;
  }
  _loaded = false;
  const bool rewarded = PlatformConfig::Current().rewardEarned;
  PlatformDispatch::Post(
      [this, rewarded] {
        if (rewarded) {
          const AdReward reward;
          TraceAds("reward", "rewarded", _unitId, {{"type", reward.type}, {"amount", reward.amount}});
          OnUserEarnedReward.Invoke(reward);
        }
        TraceAds("closed", "rewarded", _unitId, {{"rewarded", rewarded}});
        OnAdClosed.Invoke();
      },
      PlatformConfig::Current().adSeconds, _alive);
}

void RewardedAd::Destroy() {
  TraceAds("destroy", "rewarded", _unitId);
  _destroyed = true;
  _loaded = false;
  _alive = std::make_shared<int>(0);
}

// --- Banner ---

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : _unitId(std::move(unitId)), _size(size), _position(position) {
  TraceAds("create", "banner", _unitId, {{"size", SizeName(_size)}, {"position", PositionName(_position)}});
}

BannerView::~BannerView() { _alive.reset(); }

void BannerView::Load() {
  TraceAds("load", "banner", _unitId);
  if (!Usable(_destroyed, "banner", _unitId, "Load")) return;
  PostLoad(this, _loaded, _alive, "banner", PlatformConfig::Current().bannerLoads);
}

void BannerView::Show() {
  TraceAds("show", "banner", _unitId, {{"loaded", _loaded}});
  if (Usable(_destroyed, "banner", _unitId, "Show")) _shown = true;
}

void BannerView::Hide() {
  TraceAds("hide", "banner", _unitId);
  if (Usable(_destroyed, "banner", _unitId, "Hide")) _shown = false;
}

void BannerView::Destroy() {
  TraceAds("destroy", "banner", _unitId);
  _destroyed = true;
  _loaded = false;
  _shown = false;
  _alive = std::make_shared<int>(0);
}

}  // namespace engine

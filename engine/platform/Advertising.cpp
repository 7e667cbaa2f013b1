/*
 * Plays the part of an advertising service: calls write "ads" trace records, and outcomes are read
 * from PlatformConfig instead of any network. A call changes the unit's flags at once and posts
 * what follows through PlatformDispatch, tied to the unit's _alive token because the posted
 * lambdas hold raw pointers into the unit. A full-screen unit goes through Load, the posted
 * outcome, Show and the posted close, and Show uses up the loaded state, so each showing needs its
 * own successful Load. Banners share the load path but keep a separate shown flag.
 */
#include "engine/platform/Advertising.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/platform/PlatformConfig.h"

namespace engine {
namespace {

// The first call also registers a callback that puts the flag back to false. The callback goes
// through Initialized() again, which is fine because it runs after both statics are set up.
bool& Initialized() {
  static bool initialized = false;
  static const bool registered = Statics::Register([] { Initialized() = false; });
  (void)registered;
  return initialized;
}

// Fields in `extra` are copied last, so one named "op", "format" or "unit" would replace the
// standard value.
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
  // Cleared before posting: loading again gives up an advert that was ready until the new outcome
  // arrives. `succeeds` was read by the caller, so the outcome is fixed at the time of the call.
  loaded = false;
  PlatformDispatch::Post(
      [unit, &loaded, format, succeeds] {
        // `loaded` refers to a member of the unit, so this may only run while the unit exists; the
        // `alive` token passed to Post guards that.
        loaded = succeeds;
        TraceAds(succeeds ? "loaded" : "loadFailed", format, unit->unitId());
      },
      0, alive);
}

}  // namespace

void Advertising::Initialize(std::function<void(const AdInitStatus&)> onComplete, const Object* owner) {
  Trace::Write("ads", {{"op", "initialize"}});
  // Set at once, so isInitialized() is true before the report is delivered.
  Initialized() = true;
  AdInitStatus status;
  Trace::Fields adapters = Trace::Fields::array();
  // Readiness is copied now into two forms, `status` for the callback and `adapters` for the
  // trace; both keep the configuration's order.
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
        // An empty callback is allowed, and the "initialized" record is still written. With a dead
        // owner the whole delivery is dropped, record included.
        if (onComplete) onComplete(status);
      },
      0, nullptr, owner);
}

bool Advertising::isInitialized() { return Initialized(); }

// --- Full-screen units ---

FullScreenAd::FullScreenAd(std::string unitId, const char* format, bool PlatformSettings::*loads)
    : _format(format), _unitId(std::move(unitId)), _loads(loads) {
  TraceAds("create", _format, _unitId);
}

FullScreenAd::~FullScreenAd() { _alive.reset(); }

void FullScreenAd::Load() {
  TraceAds("load", _format, _unitId);
  if (!Usable(_destroyed, _format, _unitId, "Load")) return;
  // `_loads` is a pointer to member that picks this format's setting, for example
  // interstitialLoads for an InterstitialAd, so both formats share this code.
  PostLoad(this, _loaded, _alive, _format, PlatformConfig::Current().*_loads);
}

bool FullScreenAd::IsLoaded() const {
  TraceAds("isLoaded", _format, _unitId, {{"value", _loaded}});
  return _loaded;
}

bool FullScreenAd::TakeForShow() {
  // Traced before the checks, so refused shows appear too, with the loaded state as it was before
  // being taken.
  TraceAds("show", _format, _unitId, {{"loaded", _loaded}});
  if (!Usable(_destroyed, _format, _unitId, "Show")) return false;
  if (!_loaded) {
    Debug::LogWarning(std::string("Ads: the ") + _format + " advert '" + _unitId + "' is not loaded; nothing is shown.");
    return false;
  }
  _loaded = false;  // an advert is shown once
  return true;
}

void FullScreenAd::PostClose(std::function<void()> beforeClose, Trace::Fields closeFields) {
  PlatformDispatch::Post(
      [this, beforeClose = std::move(beforeClose), closeFields = std::move(closeFields)] {
        if (beforeClose) beforeClose();
        // The order matters: `beforeClose` delivers the reward, so its record and event come ahead
        // of "closed" and OnAdClosed.
        TraceAds("closed", _format, _unitId, closeFields);
        OnAdClosed.Invoke();
      },
      PlatformConfig::Current().adSeconds, _alive);
}

void FullScreenAd::Destroy() {
  TraceAds("destroy", _format, _unitId);
  _destroyed = true;
  _loaded = false;
  // A fresh token rather than an empty one: the old one expires with its events, while _alive
  // stays non-null.
  _alive = std::make_shared<int>(0);  // pending events of the old unit expire
}

InterstitialAd::InterstitialAd(std::string unitId)
    : FullScreenAd(std::move(unitId), "interstitial", &PlatformSettings::interstitialLoads) {}

void InterstitialAd::Show() {
  if (TakeForShow()) PostClose({}, Trace::Fields::object());
}

RewardedAd::RewardedAd(std::string unitId) : FullScreenAd(std::move(unitId), "rewarded", &PlatformSettings::rewardedLoads) {}

void RewardedAd::Show() {
  if (!TakeForShow()) return;
  // Read at the show, so the reward event and the "rewarded" field of the close record agree even
  // if the setting changes while the advert is up.
  const bool rewarded = PlatformConfig::Current().rewardEarned;
  PostClose(
      [this, rewarded] {
        if (!rewarded) return;
        const AdReward reward;
        TraceAds("reward", _format, _unitId, {{"type", reward.type}, {"amount", reward.amount}});
        OnUserEarnedReward.Invoke(reward);
      },
      {{"rewarded", rewarded}});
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
  // Does not need a loaded banner: _shown and _loaded are independent, so a banner hidden during a
  // load can finish loading and appear at the next Show.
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

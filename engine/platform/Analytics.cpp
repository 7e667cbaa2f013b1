#include "engine/platform/Analytics.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/platform/PlatformDispatch.h"

namespace engine {
namespace {

struct AnalyticsState {
  bool initialized = false;
  bool remoteReady = false;
  struct Waiting {
    std::function<void()> fn;
    ObjectId owner;
  };
  std::vector<Waiting> waiting;  // OnRemoteConfigReady before the values arrived
};

AnalyticsState& State() {
  static AnalyticsState state;
  static const bool registered = Statics::Register([] { State() = AnalyticsState{}; });
  (void)registered;
  return state;
}

void TraceAnalytics(const char* kind, Trace::Fields fields = Trace::Fields::object()) {
  Trace::Fields f = {{"kind", kind}};
  for (auto it = fields.begin(); it != fields.end(); ++it) f[it.key()] = it.value();
  Trace::Write("analytics", f);
}

void RemoteArrived() {
  AnalyticsState& s = State();
  if (s.remoteReady) return;
  s.remoteReady = true;
  TraceAnalytics("remote", {{"op", "ready"}});
  std::vector<AnalyticsState::Waiting> waiting = std::move(s.waiting);
  s.waiting.clear();
  for (auto& w : waiting)
    if (!w.owner || Object::IsAlive(w.owner)) w.fn();
}

}  // namespace

void Analytics::Initialize() {
  AnalyticsState& s = State();
  TraceAnalytics("init", {{"again", s.initialized}});
  if (s.initialized) return;
  s.initialized = true;
  if (PlatformConfig::Current().remoteReady) PlatformDispatch::Post(&RemoteArrived);
}

bool Analytics::isInitialized() { return State().initialized; }

void Analytics::RequestTrackingAuthorization(ITrackingAuthorizationListener* listener) {
  TraceAnalytics("tracking", {{"op", "request"}});
  const TrackingStatus answer = PlatformConfig::Current().tracking;
  Ref<ITrackingAuthorizationListener> target(listener);
  if (!target) {
    Debug::LogError("Analytics: RequestTrackingAuthorization needs a live listener that is an engine object; no answer will be heard.");
    return;
  }
  PlatformDispatch::Post([target, answer] {
    TraceAnalytics("tracking", {{"op", "answer"}, {"status", TrackingStatusName(answer)}});
    if (ITrackingAuthorizationListener* l = target.Get()) l->OnTrackingAuthorization(answer);
  });
}

void Analytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
  TraceAnalytics("progression", {{"status", ProgressionStatusName(status)}, {"progression", progression}});
}

void Analytics::NewDesignEvent(const std::string& eventId) { TraceAnalytics("design", {{"event", eventId}}); }

void Analytics::NewAdEvent(AdAction action, AdType type, const std::string& adSdkName, const std::string& placement) {
  TraceAnalytics("ad", {{"action", AdActionName(action)}, {"adType", AdTypeName(type)}, {"adSdkName", adSdkName},
                        {"placement", placement}});
}

bool Analytics::IsRemoteConfigReady() {
  const bool ready = State().remoteReady;
  TraceAnalytics("remote", {{"op", "isReady"}, {"value", ready}});
  return ready;
}

std::string Analytics::GetRemoteConfigValue(const std::string& key, const std::string& defaultValue) {
  std::string value = defaultValue;
  if (State().remoteReady)
    for (const auto& [k, v] : PlatformConfig::Current().remote)
      if (k == key) value = v;
  TraceAnalytics("remote", {{"op", "get"}, {"key", key}, {"default", defaultValue}, {"value", value}});
  return value;
}

void Analytics::OnRemoteConfigReady(std::function<void()> onReady, const Object* owner) {
  TraceAnalytics("remote", {{"op", "listen"}});
  if (!onReady) return;
  if (State().remoteReady) {
    PlatformDispatch::Post(std::move(onReady), 0, nullptr, owner);
    return;
  }
  State().waiting.push_back({std::move(onReady), owner ? owner->id() : ObjectId{}});
}

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Undefined: return "Undefined";
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "Undefined";
}

const char* AdActionName(AdAction action) {
  switch (action) {
    case AdAction::Undefined: return "Undefined";
    case AdAction::Clicked: return "Clicked";
    case AdAction::Show: return "Show";
    case AdAction::FailedShow: return "FailedShow";
    case AdAction::RewardReceived: return "RewardReceived";
    case AdAction::Request: return "Request";
    case AdAction::Loaded: return "Loaded";
  }
  return "Undefined";
}

const char* AdTypeName(AdType type) {
  switch (type) {
    case AdType::Undefined: return "Undefined";
    case AdType::Video: return "Video";
    case AdType::RewardedVideo: return "RewardedVideo";
    case AdType::Playable: return "Playable";
    case AdType::Interstitial: return "Interstitial";
    case AdType::OfferWall: return "OfferWall";
    case AdType::Banner: return "Banner";
  }
  return "Undefined";
}

}  // namespace engine

/*
 * Records analytics calls as "analytics" trace entries and answers the two questions that have
 * replies, tracking permission and remote configuration, from PlatformConfig. Initialize posts
 * RemoteArrived when the configuration says values will come; that delivery sets remoteReady and
 * runs the callbacks queued by OnRemoteConfigReady. Until then GetRemoteConfigValue gives the
 * caller's default. Both flags and the queue live in one AnalyticsState obtained through Statics.
 */
#include "engine/platform/Analytics.h"

#include <utility>
#include <vector>

#include "engine/core/EnumName.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/platform/PlatformDispatch.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

struct AnalyticsState {
  bool initialized = false;
  bool remoteReady = false;
  struct Waiting {
    std::function<void()> fn;
    // An id rather than a pointer, so it can still be checked after the owner is gone; an empty id
    // means no owner.
    ObjectId owner;
  };
  std::vector<Waiting> waiting;  // OnRemoteConfigReady before the values arrived
};

AnalyticsState& State() { return Statics::RunState<AnalyticsState>(); }

void TraceAnalytics(const char* kind, Trace::Fields fields = Trace::Fields::object()) {
  Trace::Fields f = {{"kind", kind}};
  for (auto it = fields.begin(); it != fields.end(); ++it) f[it.key()] = it.value();
  Trace::Write("analytics", f);
}

void RemoteArrived() {
  AnalyticsState& s = State();
  if (s.remoteReady) return;
  // Set before the callbacks run, so they already read the configured values, and one that calls
  // OnRemoteConfigReady again is posted instead of joining the queue.
  s.remoteReady = true;
  TraceAnalytics("remote", {{"op", "ready"}});
  // The queue is moved to a local first, so the loop does not walk a list held in shared state
  // while callbacks run. Each owner is checked just before its own call, so a callback that ends a
  // later owner's life also silences that owner's callback.
  std::vector<AnalyticsState::Waiting> waiting = std::move(s.waiting);
  s.waiting.clear();
  for (auto& w : waiting)
    if (!w.owner || Object::IsAlive(w.owner)) w.fn();
}

}  // namespace

void Analytics::Initialize() {
  AnalyticsState& s = State();
  // A repeated call is traced with "again" true and does nothing more, so RemoteArrived is posted
  // at most once per state.
  TraceAnalytics("init", {{"again", s.initialized}});
  if (s.initialized) return;
  s.initialized = true;
  // When the setting is off nothing is posted here: remoteReady stays false and queued callbacks
  // keep waiting.
  if (PlatformConfig::Current().remoteReady) PlatformDispatch::Post(&RemoteArrived);
}

bool Analytics::isInitialized() { return State().initialized; }

void Analytics::RequestTrackingAuthorization(ITrackingAuthorizationListener* listener) {
  TraceAnalytics("tracking", {{"op", "request"}});
  const TrackingStatus answer = PlatformConfig::Current().tracking;
  // The reference is tested twice: here, to refuse a listener it cannot track, and at delivery,
  // because the listener may be destroyed in between. In that case the answer is still traced but
  // nobody is called.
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
  // There is no check of `initialized` here or in the design and ad events, so events sent before
  // Initialize are passed to the trace as well.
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
  // The default stands when the values have not arrived or the key is absent. The loop does not
  // stop at a match, so the last entry wins: with "speed" listed as "1" and then "2", the result
  // is "2".
  std::string value = defaultValue;
  if (State().remoteReady)
    for (const auto& [k, v] : PlatformConfig::Current().remote)
      if (k == key) value = v;
  // Both default and value are recorded, which shows whether the configuration changed the result.
  TraceAnalytics("remote", {{"op", "get"}, {"key", key}, {"default", defaultValue}, {"value", value}});
  return value;
}

void Analytics::OnRemoteConfigReady(std::function<void()> onReady, const Object* owner) {
  TraceAnalytics("remote", {{"op", "listen"}});
  if (!onReady) return;
  if (State().remoteReady) {
    // Posted even though the values are here, so the caller never has its callback run inside this
    // call.
    PlatformDispatch::Post(std::move(onReady), 0, nullptr, owner);
    return;
  }
  State().waiting.push_back({std::move(onReady), owner ? owner->id() : ObjectId{}});
}

namespace {
// Runs during static initialization. The && chain registers the three enums in order, and a later
// one is reached only if those before it returned true.
const bool kEnumsRegistered =
    RegisterEnum<ProgressionStatus>("ProgressionStatus", {{"Undefined", ProgressionStatus::Undefined},
                                                          {"Start", ProgressionStatus::Start},
                                                          {"Complete", ProgressionStatus::Complete},
                                                          {"Fail", ProgressionStatus::Fail}}) &&
    RegisterEnum<AdAction>("AdAction", {{"Undefined", AdAction::Undefined},
                                        {"Clicked", AdAction::Clicked},
                                        {"Show", AdAction::Show},
                                        {"FailedShow", AdAction::FailedShow},
                                        {"RewardReceived", AdAction::RewardReceived},
                                        {"Request", AdAction::Request},
                                        {"Loaded", AdAction::Loaded}}) &&
    RegisterEnum<AdType>("AdType", {{"Undefined", AdType::Undefined},
                                    {"Video", AdType::Video},
                                    {"RewardedVideo", AdType::RewardedVideo},
                                    {"Playable", AdType::Playable},
                                    {"Interstitial", AdType::Interstitial},
                                    {"OfferWall", AdType::OfferWall},
                                    {"Banner", AdType::Banner}});
}  // namespace

// "Undefined" is the fallback handed to EnumName, and it is also the name of a real enumerator in
// all three enums, so a trace cannot tell the two apart.
const char* ProgressionStatusName(ProgressionStatus status) { return EnumName(status, "Undefined"); }
const char* AdActionName(AdAction action) { return EnumName(action, "Undefined"); }
const char* AdTypeName(AdType type) { return EnumName(type, "Undefined"); }

}  // namespace engine

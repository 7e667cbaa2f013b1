/*
 * Brings up the social, analytics and attribution services and passes game events on to analytics.
 * Awake claims the single instance and starts the social service; Start then reaches
 * ContinueStartUp, directly or through the tracking answer. That step launches the remote limit
 * routine, initialises analytics, flushes the queued events and starts attribution. The Log
 * methods all go through Send, which shares the `_pending` queue with that flush.
 */
#include "game/services/TavrelAnalytics.h"

#include <cctype>
#include <charconv>

#include "engine/storage/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Social.h"
#include "game/core/Helper.h"
#include "game/core/Singleton.h"
#include "game/services/AdManager.h"
#include "game/services/InterstitialAds.h"

namespace game {

// Narrows the text to what lies between the surrounding whitespace, then requires the parser to
// consume all of it. " 120 " gives 120 and "-5" gives -5. `value` is written only on success, so a
// caller's variable keeps its content after a failure.
bool ParseWholeInt(const std::string& text, int* value) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  // std::from_chars accepts a minus sign but no plus sign, so a leading '+' is stepped over first.
  if (begin < end && text[begin] == '+') ++begin;
  if (begin == end) return false;
  int parsed = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, parsed);
  // The error code covers text without digits and numbers too large for an int. The pointer check
  // covers trailing characters: for "12a" the parser reports success with 12 and stops at the 'a'.
  if (ec != std::errc() || ptr != text.data() + end) return false;
  *value = parsed;
  return true;
}

TavrelAnalytics* TavrelAnalytics::Instance() {
  // Tested before anything else, so a call during shutdown cannot create a new object.
  if (Singleton<>::Quitting()) return nullptr;
  if (TavrelAnalytics* live = _instance.Get()) return live;
  if (TavrelAnalytics* found = engine::World::FindObjectOfType<TavrelAnalytics>()) {
    // Remembered here so that later calls skip the search, even if the found object's own Awake
    // has not run yet.
    _instance = found;
    return found;
  }
  engine::GameObject* go = engine::GameObject::Create("TavrelAnalytics");
  return go->AddComponent<TavrelAnalytics>();  // Awake makes it the instance
}

void TavrelAnalytics::Awake() {
  // Instance may have stored this very object before its Awake ran, so the comparison with `this`
  // keeps it from being taken for its own duplicate.
  if (TavrelAnalytics* other = _instance.Get(); other && other != this) {
    // One facade per run: the services are started once, by the first.
    engine::Debug::LogWarning("TavrelAnalytics: a facade already exists; the one on '" + gameObject().name +
                              "' is removed");
    // Read by Start, which must not start the services a second time if it still runs on this
    // component.
    _duplicate = true;
    engine::Destroy(this);
    return;
  }
  _instance = this;
  engine::DontDestroyOnLoad(gameObject());
  StartSocial();
}

void TavrelAnalytics::OnDestroy() {
  // A duplicate that is being removed must leave the reference to the first facade alone.
  if (_instance.Get() == this) _instance.Reset();
}

void TavrelAnalytics::StartSocial() {
  if (engine::Social::IsInitialized()) {
    engine::Debug::Log("Social: already initialised, activating the app");
    engine::Social::ActivateApp();
    return;
  }
  engine::Debug::Log("Social: initialising");
  engine::Social::Init([this] { OnSocialInitComplete(); }, [this](bool shown) { OnGameShown(shown); }, this);
}

void TavrelAnalytics::OnSocialInitComplete() {
  // Completion does not imply success, so the state is asked for again before the app is
  // activated.
  if (engine::Social::IsInitialized()) {
    engine::Debug::Log("Social: initialised, activating the app");
    engine::Social::ActivateApp();
  } else {
    engine::Debug::LogError("Social: failed to initialise");
  }
}

void TavrelAnalytics::OnGameShown(bool isGameShown) {
  // The social service covers the game with its own screens: pause, then give back the time
  // scale the game had (which may itself be a pause or a slow-down).
  if (!isGameShown) {
    // Only the first of several hide calls saves the scale, because a second one would read the 0
    // set below and the game would stay frozen once shown. With a scale of 0.5, the sequence hide,
    // hide, show brings back 0.5.
    if (!_gameHidden) _timeScaleBeforeHidden = engine::Time::timeScale();
    _gameHidden = true;
    engine::Time::SetTimeScale(0);
  } else if (_gameHidden) {
    // A show without an earlier hide does not get here, so it leaves the current time scale
    // untouched.
    _gameHidden = false;
    engine::Time::SetTimeScale(_timeScaleBeforeHidden);
  }
}

void TavrelAnalytics::Start() {
  if (_duplicate) return;
  if (engine::Application::platform() == engine::RuntimePlatform::IOS) {
    // The rest of start-up waits for OnTrackingAuthorization, so analytics and attribution are
    // started after the prompt has been answered.
    engine::Analytics::RequestTrackingAuthorization(this);
    return;
  }
  ContinueStartUp();
}

void TavrelAnalytics::OnTrackingAuthorization(engine::TrackingStatus status) {
  engine::Debug::Log(std::string("Tracking authorization: ") + engine::TrackingStatusName(status));
  ContinueStartUp();
}

void TavrelAnalytics::ContinueStartUp() {
  // A repeated answer to the prompt would otherwise start the routine, analytics and attribution
  // again.
  if (_startedUp) return;
  _startedUp = true;
  InterstitialAds* interstitial = AdManager::m_InterstitialAds.Get();
  // The remote limit is fetched only if the interstitial component opts in. The routine begins
  // with a wait of 5 seconds, so it can be started before analytics is initialised on the next
  // line.
  if (interstitial && interstitial->UsingRemoteTimeLimit()) StartCoroutine(ConfigureITimer());
  engine::Analytics::Initialize();
  // Must follow Initialize, because the queued events call the analytics service directly without
  // asking again whether it is ready.
  FlushPending();
  StartAttribution();
}

void TavrelAnalytics::StartAttribution() {
  engine::AttributionConfig config(appTokenAndroid, environment, true);
  config.SetLogLevel(logLevel);
  config.SetSendInBackground(true);
  engine::Attribution::Start(config);
}

// Each early exit leaves the limit as it was: remote config not ready after the wait, a value that
// is not a whole number, or no interstitial component to receive it.
engine::Routine TavrelAnalytics::ConfigureITimer() {
  co_await Helper::WaitFor(kRemoteDelay);
  if (!engine::Analytics::IsRemoteConfigReady()) {
    engine::Debug::Log("Remote Config not ready ----> ");
    co_return;
  }
  const std::string value = engine::Analytics::GetRemoteConfigValue(kITimerKey, kITimerDefault);
  engine::Debug::Log("ITimer ----> " + value);
  int limit = 0;
  if (!ParseWholeInt(value, &limit)) {
    engine::Debug::LogError("Remote value ITimer '" + value + "' is not a whole number; the interstitial limit is unchanged");
    co_return;
  }
  // Looked up again, since the component seen before the wait may have gone in the meantime.
  InterstitialAds* interstitial = AdManager::m_InterstitialAds.Get();
  if (!interstitial) {
    engine::Debug::LogError("Remote value ITimer: no interstitial component to apply it to");
    co_return;
  }
  // A value of "90" sets the limit to 90 seconds. The timer restarts with it, so the next
  // interstitial needs more than the full 90 seconds from this moment.
  interstitial->SetTimeVarLimit(static_cast<float>(limit));
  interstitial->ResetTimeVar();
}

// A queued event can run long after its caller has returned, so the Log methods capture their
// number or text by value and never by reference.
void TavrelAnalytics::Send(std::function<void()> event) {
  if (engine::Analytics::isInitialized()) {
    event();
    return;
  }
  _pending.push_back(std::move(event));
}

void TavrelAnalytics::FlushPending() {
  // The queue is swapped out first, so an event that calls Send during the loop can only add to
  // the emptied `_pending` and cannot disturb the vector being walked.
  std::vector<std::function<void()>> pending;
  pending.swap(_pending);
  for (auto& event : pending) event();
}

void TavrelAnalytics::LogLevelStartedEvent(int levelNo) {
  Send([levelNo] { engine::Analytics::NewProgressionEvent(engine::ProgressionStatus::Start, std::to_string(levelNo)); });
}

void TavrelAnalytics::LogLevelCompleteEvent(int levelNo) {
  Send([levelNo] { engine::Analytics::NewProgressionEvent(engine::ProgressionStatus::Complete, std::to_string(levelNo)); });
}

void TavrelAnalytics::LogLevelFailedEvent(int levelNo) {
  Send([levelNo] { engine::Analytics::NewProgressionEvent(engine::ProgressionStatus::Fail, std::to_string(levelNo)); });
}

void TavrelAnalytics::LogUnlockItemEvent(const std::string& eventName) {
  // The full text is built at the time of the call: "Hat" becomes "ItemUnlocked : Hat" and is
  // stored in the closure.
  Send([text = "ItemUnlocked : " + eventName] { engine::Analytics::NewDesignEvent(text); });
}

void TavrelAnalytics::LogUpgradeEvent(const std::string& eventName) {
  Send([text = "Upgrades : " + eventName] { engine::Analytics::NewDesignEvent(text); });
}

void TavrelAnalytics::LogInterstitialEvent() {
  // Both events share one closure, so they stay together and in this order even when they have to
  // wait in the queue.
  Send([] {
    engine::Analytics::NewDesignEvent("RewardType : Interstitial");
    engine::Analytics::NewAdEvent(engine::AdAction::Show, engine::AdType::Interstitial, kMediationNetworkName, "Interstitial");
  });
}

void TavrelAnalytics::LogRewardEvent(const std::string& eventName) {
  // The reward's name reaches only the design event; the ad event carries the fixed text "Reward".
  Send([text = "RewardType : " + eventName] {
    engine::Analytics::NewDesignEvent(text);
    engine::Analytics::NewAdEvent(engine::AdAction::RewardReceived, engine::AdType::RewardedVideo, kMediationNetworkName,
                                  "Reward");
  });
}

void TavrelAnalytics::Reflect(engine::TypeBuilder<TavrelAnalytics>& t) {
  t.Base<engine::Behaviour>()
      .Field("appTokenAndroid", &TavrelAnalytics::appTokenAndroid)
      .Field("environment", &TavrelAnalytics::environment)
      .Field("logLevel", &TavrelAnalytics::logLevel)
      .Method("LogLevelStartedEvent", &TavrelAnalytics::LogLevelStartedEvent)
      .Method("LogLevelCompleteEvent", &TavrelAnalytics::LogLevelCompleteEvent)
      .Method("LogLevelFailedEvent", &TavrelAnalytics::LogLevelFailedEvent)
      .Method("LogUnlockItemEvent", &TavrelAnalytics::LogUnlockItemEvent)
      .Method("LogUpgradeEvent", &TavrelAnalytics::LogUpgradeEvent)
      .Method("LogInterstitialEvent", &TavrelAnalytics::LogInterstitialEvent)
      .Method("LogRewardEvent", &TavrelAnalytics::LogRewardEvent);
}

namespace {
// Static initialisers within one source file run from top to bottom, so both enums are registered
// before the type whose fields use them.
const bool kEnvironment = engine::RegisterEnum<engine::AttributionEnvironment>(
    "AttributionEnvironment",
    {{"Sandbox", engine::AttributionEnvironment::Sandbox}, {"Production", engine::AttributionEnvironment::Production}});
const bool kLogLevel = engine::RegisterEnum<engine::AttributionLogLevel>(
    "AttributionLogLevel", {{"Verbose", engine::AttributionLogLevel::Verbose},
                            {"Debug", engine::AttributionLogLevel::Debug},
                            {"Info", engine::AttributionLogLevel::Info},
                            {"Warn", engine::AttributionLogLevel::Warn},
                            {"Error", engine::AttributionLogLevel::Error},
                            {"Assert", engine::AttributionLogLevel::Assert},
                            {"Suppress", engine::AttributionLogLevel::Suppress}});
const bool kRegistered = engine::RegisterType<TavrelAnalytics>("TavrelAnalytics");
}  // namespace

}  // namespace game

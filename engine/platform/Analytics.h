#pragma once
// Stand-in for the analytics service: start-up, the tracking-authorization prompt, progression,
// design and advert events, and remote configuration. The prompt's answer and the remote values
// come from PlatformConfig. Every call is traced as ev "analytics" with "kind" (init, tracking,
// progression, design, ad, remote) and the call's arguments; answers arrive through
// PlatformDispatch at the start of a later frame.
#include <functional>
#include <string>

#include "engine/platform/PlatformConfig.h"

namespace engine {

class Object;

enum class ProgressionStatus { Undefined, Start, Complete, Fail };
enum class AdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

/// Hears the answer to the tracking-authorization prompt. Implemented by a component (or other
/// engine object): the answer is dropped when it has been destroyed meanwhile.
class ITrackingAuthorizationListener {
 public:
  virtual ~ITrackingAuthorizationListener() = default;
  virtual void OnTrackingAuthorization(TrackingStatus status) = 0;
};

class Analytics {
 public:
  /// Starts the service; remote configuration arrives at the next frame (when it does in this run).
  static void Initialize();
  static bool isInitialized();
  /// Shows the prompt; `listener` hears the configured answer at the next frame.
  static void RequestTrackingAuthorization(ITrackingAuthorizationListener* listener);

  /// `progression` is the level text (e.g. "12").
  static void NewProgressionEvent(ProgressionStatus status, const std::string& progression);
  /// `eventId` is the whole event text ("ItemUnlocked : Gate").
  static void NewDesignEvent(const std::string& eventId);
  static void NewAdEvent(AdAction action, AdType type, const std::string& adSdkName, const std::string& placement);

  /// True once remote configuration has arrived (from the frame after Initialize, if at all).
  static bool IsRemoteConfigReady();
  /// The remote value of `key` as text; `defaultValue` when it is missing or not ready.
  static std::string GetRemoteConfigValue(const std::string& key, const std::string& defaultValue);
  /// Runs `onReady` when remote configuration arrives (at the next frame when it already has).
  /// Dropped when `owner` (if given) is destroyed by then.
  static void OnRemoteConfigReady(std::function<void()> onReady, const Object* owner = nullptr);
};

const char* ProgressionStatusName(ProgressionStatus status);
const char* AdActionName(AdAction action);
const char* AdTypeName(AdType type);

}  // namespace engine

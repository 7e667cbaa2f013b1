#pragma once
// How the stand-in services behave in this run, from the "platform" block of a scenario (or the
// settings file of `camp play`). Every run starts from the defaults; Configure applies a block
// on top of them. The keys are listed in docs/engine/platform.md.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

class LoadContext;

enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

struct AdapterSetting {
  std::string name;
  bool ready = true;
};

struct PlatformSettings {
  // Advertising
  std::vector<AdapterSetting> adapters{{"StandInNetwork", true}};
  bool interstitialLoads = true;
  bool rewardedLoads = true;
  bool bannerLoads = true;
  /// A shown rewarded advert is watched to the end (else it is closed early, without reward).
  bool rewardEarned = true;
  /// Unscaled seconds a shown full-screen advert stays up before it closes (0: the next frame).
  double adSeconds = 0;
  // Analytics
  /// Remote configuration values by key, as text, in file order.
  std::vector<std::pair<std::string, std::string>> remote;
  /// Remote configuration arrives (the first frame after Initialize); false: never in this run.
  bool remoteReady = true;
  /// The answer to the tracking-authorization prompt.
  TrackingStatus tracking = TrackingStatus::Authorized;
  // Social
  /// The social service is already initialised when the run starts.
  bool socialInitialised = false;
  /// Initialising the social service succeeds.
  bool socialInitSucceeds = true;
  // Store review
  /// Asking for a review ticket succeeds.
  bool reviewSuccess = true;
  /// Launching the review flow with a valid ticket succeeds.
  bool reviewFlowSuccess = true;
};

class PlatformConfig {
 public:
  /// Resets to the defaults, then applies `block` (the whole "platform" object). Keys of other
  /// services ("os", "internet", ...) are skipped; inside "ads", "analytics", "social" and
  /// "review" an unknown key or a wrong value is refused: throws LoadError naming the file of
  /// `ctx` and the JSON path. Nothing of a refused block is applied.
  static void Configure(const Json& block, LoadContext& ctx);
  /// The same, with messages naming "platform settings".
  static void Configure(const Json& block);
  static const PlatformSettings& Current();
  /// Changes for tests; reset at the start of every run.
  static PlatformSettings& Edit();
};

const char* TrackingStatusName(TrackingStatus status);

}  // namespace engine

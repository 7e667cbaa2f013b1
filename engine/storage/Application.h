#pragma once
// The application as the game sees it: where the player's files live, the product name, the
// platform and network reachability (settings of the run, not probes of the machine), opening a
// link and quitting.
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace engine {

class LoadContext;

enum class RuntimePlatform { Android, IOS, Other };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  /// Absolute folder of the player's files (saves, prefs.json), without a trailing separator.
  /// When none was set, each run gets a fresh temporary folder that is removed when the run ends.
  static const std::string& persistentDataPath();
  /// Makes `dir` the data dir of the following runs: created when missing, checked writable and
  /// locked for this process (a second process gets false: "data dir 'DIR' is in use by another
  /// camp"); temporary files a killed run left in it are removed. False (with a one-line reason
  /// in `error`) when it cannot be; the previous setting stays.
  static bool SetPersistentDataPath(const std::string& dir, std::string* error = nullptr);
  /// Back to a temporary folder per run; the data dir's lock is released.
  static void ClearPersistentDataPath();
  /// True once SetPersistentDataPath succeeded (the data dir then outlives runs).
  static bool hasPersistentDataPath();
  /// $CAMP_DATA_DIR, else $XDG_DATA_HOME/camp, else ~/.local/share/camp.
  static std::string DefaultDataPath();

  /// The project's product name (assets/project.json).
  static const std::string& productName();

  /// Platform the run pretends to be on (default Other); reset each run.
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  /// Default ReachableViaLocalAreaNetwork; reset each run.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
  /// Reads "os" ("android", "ios", "other") and "internet" (true, false, "wifi", "carrier",
  /// "none") of a platform settings block; other keys belong to other services and are skipped.
  /// Throws LoadError through `ctx` for a wrong value.
  static void Configure(const Json& platformBlock, LoadContext& ctx);

  /// Opens a link with the platform's opener: headless runs only trace it (ev "url").
  static void OpenURL(std::string_view url);
  /// Asks the runner to stop after the current frame.
  static void Quit();
};

const char* RuntimePlatformName(RuntimePlatform platform);

}  // namespace engine

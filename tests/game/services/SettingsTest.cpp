/*
 * Checks the sound and vibration switches, the settings asset behind them and how both last from
 * one run to the next. The menu component passes a toggle on to the settings, to the engine's
 * audio pause or haptics, and to the stored preferences as the text "True" or "False". It reads
 * the stored values back when it starts, so tests step one frame after making it before they look
 * or toggle. The remaining tests cover the links, the test advert ids, notifications and fire
 * times.
 */
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>

#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/media/AudioListener.h"
#include "engine/packages/Haptics.h"
#include "engine/platform/PlatformTestSupport.h"
#include "engine/runtime/Runtime.h"
#include "game/services/GameSettings.h"
#include "game/services/SettingsManager.h"
#include "support/LogCapture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace game {
namespace {

class SettingsTest : public camp::test::PlatformTest {
 protected:
  static SettingsManager* MakeMenu() { return GameObject::Create("Settings")->AddComponent<SettingsManager>(); }
  // Gives every write to the key in order, not just the last value, so a doubled or missing write
  // shows up too.
  std::vector<std::string> PrefWrites(const std::string& key) {
    std::vector<std::string> out;
    for (const Json& j : Lines("pref"))
      if (j["key"] == key) out.push_back(j["value"].get<std::string>());
    return out;
  }
};

TEST_F(SettingsTest, TheAssetLoadsWithItsLinksAndNotifications) {
  GameSettings* settings = GameSettings::Instance();
  ASSERT_TRUE(settings);
  EXPECT_EQ(GameSettings::Instance(), settings);
  EXPECT_FALSE(settings->SoundStatus());
  EXPECT_TRUE(settings->VibrateStatue());
  EXPECT_EQ(settings->ShareImageName(), "Camp.png");
  EXPECT_EQ(settings->GetRandomNotification().title, "Camp");

  SettingsManager* menu = MakeMenu();
  // No frame is needed, as each call opens its link at once. The run is not on iOS, so the Android
  // addresses are expected.
  menu->OpenPrivacyPolicy();
  menu->OpenAppURL();
  menu->OpenMoreGames();
  std::vector<std::string> urls;
  for (const Json& j : Lines("url")) urls.push_back(j["url"]);
  EXPECT_THAT(urls, ElementsAre(settings->url_Android_PrivacyPolicy, settings->url_Android, settings->url_Android_MoreGames));
}

TEST_F(SettingsTest, ToggleSoundTwiceComesBackAndStoresTrueThenFalse) {
  SettingsManager* menu = MakeMenu();
  Frames(1);
  ASSERT_FALSE(AudioListener::pause());
  menu->ToggleSound();
  EXPECT_TRUE(AudioListener::pause());
  // The sound flag is true when sound is off: it goes together with the audio pause, and the
  // stored "True" means muted.
  EXPECT_TRUE(GameSettings::Instance()->SoundStatus());
  menu->ToggleSound();
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_THAT(PrefWrites("Sound"), ElementsAre("True", "False"));
}

TEST_F(SettingsTest, ToggleVibrateStoresTheSwitchAndSetsHaptics) {
  SettingsManager* menu = MakeMenu();
  Frames(1);
  // Vibration is on in the asset, so the first toggle turns it off and "False" is written before
  // "True".
  menu->ToggleVibrate();
  EXPECT_FALSE(Haptics::hapticsActive());
  EXPECT_FALSE(GameSettings::Instance()->VibrateStatue());
  menu->ToggleVibrate();
  EXPECT_TRUE(Haptics::hapticsActive());
  EXPECT_THAT(PrefWrites("Vibrate"), ElementsAre("False", "True"));
}

// One row holds the stored texts and the state expected after the menu's first frame. Here muted
// is the audio pause, and warned says whether at least one error was logged.
struct StoredCase {
  const char* sound;    // stored text, or null for no key
  const char* vibrate;
  bool muted;
  bool haptics;
  bool warned;
};

class StoredSwitchesTest : public camp::test::PlatformTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSwitchesTest, StoredSwitchesAreReadBackAtStartWithTheAssetsValuesAsDefaults) {
  const StoredCase& c = GetParam();
  // The keys must be stored before the menu exists, because it reads them at its start.
  if (c.sound) PlayerPrefs::SetString("Sound", c.sound);
  if (c.vibrate) PlayerPrefs::SetString("Vibrate", c.vibrate);
  camp::test::LogCapture log;
  GameObject::Create("Settings")->AddComponent<SettingsManager>();
  Frames(1);
  EXPECT_EQ(AudioListener::pause(), c.muted);
  EXPECT_EQ(Haptics::hapticsActive(), c.haptics);
  EXPECT_EQ(!log.Errors().empty(), c.warned);
}

// With nothing stored, the asset's values stand: sound on, haptics on. The last row shows that
// other spellings are not interpreted: "0" does not turn haptics off, but falls back to the
// asset's value with an error.
INSTANTIATE_TEST_SUITE_P(Values, StoredSwitchesTest,
                         ::testing::Values(StoredCase{nullptr, nullptr, false, true, false},
                                           StoredCase{"True", "False", true, false, false},
                                           StoredCase{"False", "True", false, true, false},
                                           StoredCase{"yes", "0", false, true, true}));

TEST_F(SettingsTest, SwitchesChangedInOneRunHoldInTheNext) {
  // A data dir that outlives runs, given back to per-run folders whatever the outcome.
  struct DataDir {
    // The process id keeps test processes that run side by side out of each other's folder.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("camp-settings-" + std::to_string(::getpid()));
    DataDir() { std::filesystem::remove_all(path); }
    ~DataDir() {
      Runtime::EndRun();  // the last run writes its prefs here, then the fixture ends a fresh one
      // The path is cleared before the new run begins, so that run does not use the folder deleted
      // on the next line.
      Application::ClearPersistentDataPath();
      std::filesystem::remove_all(path);
      Runtime::BeginRun();
    }
  } dir;
  ASSERT_TRUE(Application::SetPersistentDataPath(dir.path.string()));
  // The run the fixture began is ended and a new one begun, so that the whole first run works with
  // the folder set above.
  Runtime::EndRun();
  Runtime::BeginRun();
  SettingsManager* menu = MakeMenu();
  Frames(1);
  menu->ToggleSound();
  menu->ToggleVibrate();
  Runtime::EndRun();

  Runtime::BeginRun();  // a restart: haptics and the audio pause start from their defaults
  ASSERT_FALSE(AudioListener::pause());
  ASSERT_TRUE(Haptics::hapticsActive());
  // The new run needs its own menu, since it is the menu's start that applies the stored switches.
  MakeMenu();
  Frames(1);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_FALSE(Haptics::hapticsActive());
  EXPECT_TRUE(GameSettings::Instance()->SoundStatus());
}

TEST_F(SettingsTest, TestAdsReplaceTheFirstNetworksIdsAndTheMediationKeyOnly) {
  GameSettings* settings = GameSettings::Instance();
  settings->firstNetwork_Android_InterstitialId = "i";
  settings->firstNetwork_Android_RewardedId = "r";
  settings->firstNetwork_Android_BannerId = "b";
  settings->mediation_Android_AppKey = "key";
  settings->thirdNetwork_Android_InterstitialId = "3i";
  EXPECT_EQ(settings->FirstNetworkInterstitialId(), "i");
  EXPECT_EQ(settings->MediationAppKey(), "key");
  settings->useTestAds = true;
  // The replacement values are left open; what matters is that the configured ids are not used
  // while the test switch is on.
  EXPECT_NE(settings->FirstNetworkInterstitialId(), "i");
  EXPECT_NE(settings->FirstNetworkRewardedId(), "r");
  EXPECT_NE(settings->FirstNetworkBannerId(), "b");
  EXPECT_EQ(settings->MediationAppKey().size(), 8u);
  // Finding no character outside this set means that the key is made of lower-case hex digits
  // throughout.
  EXPECT_EQ(settings->MediationAppKey().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(settings->ThirdNetworkInterstitialId(), "3i");
}

TEST_F(SettingsTest, NoNotificationsGiveAnEmptyOneAndAnErrorAndFireTimesAddUp) {
  GameSettings* settings = GameSettings::Instance();
  settings->notifications.clear();
  camp::test::LogCapture log;
  EXPECT_EQ(settings->GetRandomNotification().message, "");
  EXPECT_EQ(log.Errors().size(), 1u);

  const FireTime fire{30, 2, 1};
  const std::chrono::system_clock::time_point now{};
  // The fields run seconds, minutes, hours, so {30, 2, 1} gives 30 + 120 + 3600 = 3750 seconds
  // after the given time.
  EXPECT_EQ(fire.Delay(now) - now, std::chrono::seconds(30 + 120 + 3600));
}

}  // namespace
}  // namespace game

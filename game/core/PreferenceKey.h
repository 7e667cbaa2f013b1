#pragma once
// Keys of the preference store. "Sound", "Vibrate" and the per-item unlock keys live elsewhere.

namespace game {

struct PreferenceKey {
  static constexpr const char* GamePlayCount = "GamePlayCount";  ///< int, default 1
  static constexpr const char* LevelIndex = "LevelIndex";        ///< int, default 0
  static constexpr const char* Coins = "Coins";                  ///< int, default 50
  /// Where the advertising service keeps its application ids; no code of the game reads them.
  static constexpr const char* AppKeyIos = "AdsAppKeyIos";
  static constexpr const char* AppKeyAndroid = "AdsAppKeyAndroid";
};

}  // namespace game

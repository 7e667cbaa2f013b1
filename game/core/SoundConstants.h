#pragma once
// Ids of sound clips: positions in the audio manager's scene-set list, so never renumbered.
#include <cstdint>

namespace game {

struct SoundConstants {
  static constexpr std::uint8_t Clip_Win = 0;
  static constexpr std::uint8_t Clip_Lose = 1;
  static constexpr std::uint8_t Clip_Money = 2;
  static constexpr std::uint8_t Clip_Scissor = 3;
  static constexpr std::uint8_t Clip_Cut = 4;
  static constexpr std::uint8_t Clip_Pop = 5;
  static constexpr std::uint8_t Clip_WaterSplash = 6;
  static constexpr std::uint8_t Clip_Collected = 7;
  static constexpr std::uint8_t Clip_Unlock = 8;
  static constexpr std::uint8_t Clip_PurpleHitEffect = 9;
  static constexpr std::uint8_t Clip_BlueHitEffect = 10;
  static constexpr std::uint8_t Clip_RedHitEffect = 11;
};

}  // namespace game

#pragma once
// Keys of the pool manager's by-key pools: positions in its scene-set list, so never renumbered.
#include <cstdint>

namespace game {

struct PoolTypes {
  static constexpr std::uint8_t Key_Coin = 0;
  static constexpr std::uint8_t Key_Wood = 1;
  static constexpr std::uint8_t Key_BlueBerry = 2;
  static constexpr std::uint8_t Key_DurainFruit = 3;
  static constexpr std::uint8_t Key_StarFruit = 4;
  static constexpr std::uint8_t Key_CollectibleUi = 5;  ///< labels are taken by asset, not by this key
  static constexpr std::uint8_t Key_FireFly = 6;
  static constexpr std::uint8_t Key_BluePotion = 7;
  static constexpr std::uint8_t Key_RedPotion = 8;
  static constexpr std::uint8_t Key_PurplePotion = 9;
  static constexpr std::uint8_t Key_FireProjectile = 10;
  static constexpr std::uint8_t Key_PurpleProjectile = 11;
};

}  // namespace game

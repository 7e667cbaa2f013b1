#pragma once
// Kinds of goods harvested, carried, stored, brewed, sold and paid. Values are stored in saves.
#include <cstdint>

namespace game {

enum class ResourceType : std::int32_t {
  Wood = 0,
  DurianFruit = 1,
  BlueBerry = 2,
  StarFruit = 3,
  Coin = 4,  ///< held by the coin wallet
  FireFlies = 5,
  BluePotion = 6,
  RedPotion = 7,
  PurplePotion = 8,
};

}  // namespace game

#pragma once
// Zones of the camp map; ceilings and see-through objects carry one.
#include <cstdint>

namespace game {

enum class Floor : std::int32_t {
  UpperLevel = 0,
  HutArea = 1,
  ResourceArea1 = 2,
  ResourceArea2 = 3,
  ResourceArea3 = 4,
  SellArea = 5,
  CustomerArea1 = 6,
  CustomerArea2 = 7,
  CustomerArea3 = 8,
  LabArea = 9,
  SoldierArea1 = 10,
  SoldierArea2 = 11,
  SoldierArea3 = 12,
};

}  // namespace game

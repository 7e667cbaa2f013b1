/*
 * Registers the Floor values with the reflection system under their own names, as part of static
 * initialisation.
 */
#include "game/core/Floor.h"

#include "engine/reflect/Reflect.h"

namespace game {
namespace {
// The list is written by hand, so a value added to the enum needs an entry here too, with the text
// spelled like the enumerator.
const bool kRegistered = engine::RegisterEnum<Floor>(
    "Floor", {{"UpperLevel", Floor::UpperLevel},
              {"HutArea", Floor::HutArea},
              {"ResourceArea1", Floor::ResourceArea1},
              {"ResourceArea2", Floor::ResourceArea2},
              {"ResourceArea3", Floor::ResourceArea3},
              {"SellArea", Floor::SellArea},
              {"CustomerArea1", Floor::CustomerArea1},
              {"CustomerArea2", Floor::CustomerArea2},
              {"CustomerArea3", Floor::CustomerArea3},
              {"LabArea", Floor::LabArea},
              {"SoldierArea1", Floor::SoldierArea1},
              {"SoldierArea2", Floor::SoldierArea2},
              {"SoldierArea3", Floor::SoldierArea3}});
}  // namespace
}  // namespace game

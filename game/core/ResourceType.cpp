/*
 * Gives the resource kinds their names in the reflection system, during static initialization.
 */
#include "game/core/ResourceType.h"

#include "engine/reflect/Reflect.h"

namespace game {
namespace {
// A new enumerator needs its own line here to be known by name; each name is paired with its value
// explicitly, not by position.
const bool kRegistered = engine::RegisterEnum<ResourceType>(
    "ResourceType", {{"Wood", ResourceType::Wood},
                     {"DurianFruit", ResourceType::DurianFruit},
                     {"BlueBerry", ResourceType::BlueBerry},
                     {"StarFruit", ResourceType::StarFruit},
                     {"Coin", ResourceType::Coin},
                     {"FireFlies", ResourceType::FireFlies},
                     {"BluePotion", ResourceType::BluePotion},
                     {"RedPotion", ResourceType::RedPotion},
                     {"PurplePotion", ResourceType::PurplePotion}});
}  // namespace
}  // namespace game

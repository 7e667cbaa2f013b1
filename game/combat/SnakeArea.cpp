/*
 * Tells whether an area still has a live patrol point; an empty list gives false.
 */
#include "game/combat/SnakeArea.h"

#include <algorithm>

namespace game {

bool SnakeArea::HasPoints() const {
  return std::any_of(points.begin(), points.end(), [](const auto& p) { return p.Get() != nullptr; });
}

namespace {
const bool kRegistered = engine::RegisterType<SnakeArea>("SnakeArea");
}

}  // namespace game

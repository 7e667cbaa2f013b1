#pragma once
// One roaming area of the snakes: its patrol points, walked in list order.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct SnakeArea {
  std::vector<engine::Ref<engine::Transform>> points;

  /// Points that still exist.
  bool HasPoints() const;

  static void Reflect(engine::TypeBuilder<SnakeArea>& t) { t.Field("points", &SnakeArea::points); }
};

}  // namespace game

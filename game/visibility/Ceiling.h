#pragma once
// Marks a roof or ceiling and names the zone it covers: when it turns see-through or opaque
// again, the zone's SeeThroughObjects hide or show.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "game/core/Floor.h"

namespace game {

class Ceiling : public engine::Behaviour {
 public:
  /// The zone under this ceiling (scene setting).
  Floor myFloor = Floor::UpperLevel;

  static void Reflect(engine::TypeBuilder<Ceiling>& t);
};

}  // namespace game

#pragma once
// A volume over the water: the player's body entering it starts swimming (only at water level),
// leaving it walks again (only above water level). Placed at the top of a lift, it is the
// walk-out volume that takes the player's animation back to walking.
#include "game/core/CachedBehaviour.h"

namespace engine {
class Collider;
}

namespace game {

class SwimTrigger : public CachedBehaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<SwimTrigger>& t);
};

}  // namespace game

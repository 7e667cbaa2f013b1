#pragma once
// A diving edge: the player's body entering it starts the dive, unless the edge belongs to a
// lifting platform that is up (the player then steps onto the platform, not into the water).
#include "engine/core/Ref.h"
#include "game/core/CachedBehaviour.h"

namespace engine {
class Collider;
}

namespace game {

class Platform;

class DiveTrigger : public CachedBehaviour {
 public:
  /// Dives whatever the platform does.
  bool isPlatformTrigger = false;
  /// The platform whose top this edge borders; may be null (an edge of the shore: counts as not up).
  engine::Ref<Platform> platform;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<DiveTrigger>& t);
};

}  // namespace game

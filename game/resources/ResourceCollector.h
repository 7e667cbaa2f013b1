#pragma once
// The player's resource collector: takes dropped items in and hands goods out. A stand-in with
// the hand-out the shop counter uses, until the collector's own work lands.
#include "engine/core/Math.h"
#include "engine/tween/SmallFunction.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/ResourceType.h"

namespace game {

class ResourceCollector : public CachedBehaviour {
 public:
  using Reached = engine::SmallFunction<void(), 48>;
  /// Takes one unit of the kind from the player and throws a collectible of it to `position`.
  void GiveResource(ResourceType resourceType, const engine::Vector3& position, Reached onReached);

  static void Reflect(engine::TypeBuilder<ResourceCollector>& t) { t.Base<CachedBehaviour>(); }
};

}  // namespace game

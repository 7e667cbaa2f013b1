#pragma once
// A resource source the player harvests (trees, bushes). Present so the player can refer to it; its behaviour comes with its subsystem.
#include "game/core/CachedBehaviour.h"

namespace game {

class ResourceProvider : public CachedBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<ResourceProvider>& t) { t.Base<CachedBehaviour>(); }
};

}  // namespace game

#pragma once
// The player's resource collector: takes dropped items in and hands goods out. Present so the player can refer to it; its behaviour comes with its subsystem.
#include "game/core/CachedBehaviour.h"

namespace game {

class ResourceCollector : public CachedBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<ResourceCollector>& t) { t.Base<CachedBehaviour>(); }
};

}  // namespace game

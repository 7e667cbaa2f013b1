#pragma once
// Battle flow with waves and army houses. Present so the service registry can find it; its
// behaviour comes with the combat subsystem.
#include "game/core/CachedBehaviour.h"

namespace game {

class BattleController : public CachedBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<BattleController>& t) { t.Base<CachedBehaviour>(); }
};

}  // namespace game

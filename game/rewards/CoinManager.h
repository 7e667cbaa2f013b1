#pragma once
// The coin wallet. Present so the service registry can find it; its behaviour comes with its subsystem.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class CoinManager : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<CoinManager>& t) { t.Base<engine::Behaviour>(); }
};

}  // namespace game

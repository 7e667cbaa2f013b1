#pragma once
// The ledger of the player's holdings. Present so the service registry can find it; its behaviour comes with its subsystem.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class ResourceUIManager : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<ResourceUIManager>& t) { t.Base<engine::Behaviour>(); }
};

}  // namespace game

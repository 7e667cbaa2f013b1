#pragma once
// Level control and scene transitions. Present so the service registry can find it; its behaviour comes with its subsystem.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class LevelController : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<LevelController>& t) { t.Base<engine::Behaviour>(); }
};

}  // namespace game

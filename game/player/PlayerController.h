#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class PlayerController : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<PlayerController>& t) { t.Base<engine::Behaviour>(); }
};

}  // namespace game

#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class GameController : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<GameController>& t) { t.Base<engine::Behaviour>(); }
};

}  // namespace game

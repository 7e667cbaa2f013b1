#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class PoolManager : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<PoolManager>& t) { t.Base<engine::Behaviour>(); }
};

}  // namespace game

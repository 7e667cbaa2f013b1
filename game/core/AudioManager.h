#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class AudioManager : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<AudioManager>& t) { t.Base<engine::Behaviour>(); }
};

}  // namespace game

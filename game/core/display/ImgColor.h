#pragma once
// Carries a shared colour for the scene's images; no behaviour of its own.
#include "engine/core/Behaviour.h"
#include "game/core/events/Variables.h"

namespace game {

class ImgColor : public engine::Behaviour {
 public:
  engine::Ref<ColorVariable> colorVar;
  static void Reflect(engine::TypeBuilder<ImgColor>& t) { t.Base<engine::Behaviour>().Field("colorVar", &ImgColor::colorVar); }
};

}  // namespace game

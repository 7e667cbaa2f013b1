#pragma once
// Makes a canvas's elements receive pointer input. Headless runs have no pointer; scenarios press
// buttons with Button.Click. It brings a Canvas with it.
#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

class GraphicRaycaster final : public Behaviour {
 public:
  /// Elements behind world objects still get hits when false.
  bool ignoreReversedGraphics = true;

  static void Reflect(TypeBuilder<GraphicRaycaster>& t);
};

}  // namespace engine

#pragma once
// Shows or hides its object, instantly or with a grow / shrink animation (bound in the scene).
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class PopIt : public engine::Behaviour {
 public:
  /// Stops its transform's tweens and shows the object; with `state` false it also grows from
  /// zero to the local scale it has at the call, over 1 s (OutExpo).
  void AppearInstantly(bool state);
  /// Stops its transform's tweens; with `state` true hides at once, otherwise shrinks to zero
  /// over 0.5 s (InBack), then hides.
  void DisappearInstantly(bool state);

  static void Reflect(engine::TypeBuilder<PopIt>& t);
};

}  // namespace game

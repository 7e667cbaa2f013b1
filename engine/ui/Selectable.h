#pragma once
// Base of the UI elements the player operates (Button, Toggle, Slider, InputField). An element
// reacts only while it is active, enabled, interactable and not locked by a CanvasGroup above it.
#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

class Selectable : public Behaviour {
 public:
  bool interactable = true;

  /// True when the player could operate it now (see above).
  bool IsInteractable() const;

  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  Selectable() = default;
};

}  // namespace engine

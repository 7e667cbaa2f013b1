#pragma once
// A pressable UI button. Headless runs press it with Click (code, tests, scenario "call" steps).
#include "engine/ui/Selectable.h"
#include "engine/reflect/SceneEvent.h"

namespace engine {

template <class C> class TypeBuilder;

class Button final : public Selectable {
 public:
  /// Runs on every accepted click: the calls bound in the scene, then run-time listeners.
  SceneEvent<> onClick;

  /// Presses the button: runs onClick when the button is interactable (Selectable), else does
  /// nothing. Returns whether the click was accepted.
  bool Click();

  static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine

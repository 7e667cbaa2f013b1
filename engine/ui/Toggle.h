#pragma once
// An on/off UI switch (a checkbox).
#include "engine/ui/Selectable.h"
#include "engine/reflect/SceneEvent.h"

namespace engine {

template <class C> class TypeBuilder;

class Toggle final : public Selectable {
 public:
  /// Runs with the new state whenever it changes through SetIsOn or Click.
  SceneEvent<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  /// Changes the state; onValueChanged runs when it differs from the old one.
  void SetIsOn(bool on);
  /// Changes the state without running onValueChanged (restoring saved state).
  void SetIsOnWithoutNotify(bool on) { _isOn = on; }
  /// The player flips it: only when interactable. Returns whether it was accepted.
  bool Click();

  static void Reflect(TypeBuilder<Toggle>& t);

 private:
  bool _isOn = true;
};

}  // namespace engine

#pragma once
// Shows a world-space button while the player stands in this volume, hides it when the player
// leaves.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class GameObject;
template <class C>
class TypeBuilder;
}  // namespace engine

namespace game {

class ButtonToggler : public engine::Behaviour {
 public:
  /// The button's object; logged once when missing.
  engine::Ref<engine::GameObject> buttonToToggle;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<ButtonToggler>& t);

 private:
  void Show(const engine::Collider& other, bool shown);
  bool _reportedNoButton = false;
};

}  // namespace game

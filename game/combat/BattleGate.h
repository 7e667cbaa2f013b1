#pragma once
// The battle gate: a trigger volume at the camp's edge. The first time the player's body walks
// into it its scene events run (the battle start and the camera's battle framing); later entries
// do nothing, so the battle is never started twice from here. The player's own trigger volumes
// (the pick-up sphere) do not count: they reach the gate long before the player does.
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/SceneEvent.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class BattleGate : public engine::Behaviour {
 public:
  /// Runs once, when the player's body (a solid collider carrying a PlayerController) first enters.
  engine::SceneEvent<> onPlayerEnter;

  void OnTriggerEnter(engine::Collider& other) override;

  /// True once the gate has opened.
  bool Opened() const { return _opened; }

  static void Reflect(engine::TypeBuilder<BattleGate>& t);

 private:
  bool _opened = false;
};

}  // namespace game

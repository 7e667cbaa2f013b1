#pragma once
// The battle gate: a trigger volume at the camp's edge. The first time the player walks into it
// its scene events run (the battle start and the camera's battle framing); later entries, or a
// second collider of the player, do nothing, so the battle is never started twice from here.
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/SceneEvent.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class BattleGate : public engine::Behaviour {
 public:
  /// Runs once, when the player (a collider carrying a PlayerController) first enters.
  engine::SceneEvent<> onPlayerEnter;

  void OnTriggerEnter(engine::Collider& other) override;

  /// True once the gate has opened.
  bool Opened() const { return _opened; }

  static void Reflect(engine::TypeBuilder<BattleGate>& t);

 private:
  bool _opened = false;
};

}  // namespace game

#pragma once
// The volume past the last gate of the crossing: the player's body entering it makes the gate's
// collider solid for the rest of the scene (the way back through the water is closed) and
// switches the player's trail from waves to smoke.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
template <class C>
class TypeBuilder;
}  // namespace engine

namespace game {

class FinalGateTrigger : public engine::Behaviour {
 public:
  /// The gate's collider, a trigger until the player passes; logged once when missing.
  engine::Ref<engine::Collider> gateCollider;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<FinalGateTrigger>& t);

 private:
  bool _reportedNoGate = false;
};

}  // namespace game

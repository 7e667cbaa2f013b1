/*
 * Reacts to the player's body passing the gate with two independent steps, closing the gate and
 * changing the trail; nothing here reverses either, and entering again just sets the same states.
 */
#include "game/player/FinalGateTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/core/Manager.h"
#include "game/player/PlayerBody.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<FinalGateTrigger>("FinalGateTrigger");
}

void FinalGateTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsTaggedPlayerBody(other)) return;
  if (engine::Collider* gate = gateCollider.Get()) {
    gate->isTrigger = false;
  } else if (!_reportedNoGate) {
    _reportedNoGate = true;
    engine::Debug::LogError("FinalGateTrigger '" + transform().GetPath() + "': gateCollider is missing; the way back stays open");
  }
  // Runs even when the gate is missing. The player comes from Manager, not from the collider, and
  // without one the trail step is skipped.
  if (PlayerController* player = Manager::PlayerController()) {
    player->ToggleWaveTrail(false);
    player->ToggleSmokeTrail(true);
  }
}

void FinalGateTrigger::Reflect(engine::TypeBuilder<FinalGateTrigger>& t) {
  t.Base<engine::Behaviour>().Field("gateCollider", &FinalGateTrigger::gateCollider);
}

}  // namespace game

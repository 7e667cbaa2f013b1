/*
 * Forwards the player's body entering and leaving to StartSwimming and StartWalkingAgain; it keeps
 * no state, because both check the water level themselves and ignore a call at the wrong height.
 */
#include "game/player/SwimTrigger.h"

#include "engine/reflect/Reflect.h"
#include "game/player/PlayerBody.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<SwimTrigger>("SwimTrigger");
}

void SwimTrigger::OnTriggerEnter(engine::Collider& other) {
  if (PlayerController* player = PlayerBodyOf(other)) player->StartSwimming();
}

void SwimTrigger::OnTriggerExit(engine::Collider& other) {
  if (PlayerController* player = PlayerBodyOf(other)) player->StartWalkingAgain();
}

void SwimTrigger::Reflect(engine::TypeBuilder<SwimTrigger>& t) { t.Base<CachedBehaviour>(); }

}  // namespace game

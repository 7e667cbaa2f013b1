/*
 * Decides on each entry of the player's body whether it becomes a dive.
 */
#include "game/player/DiveTrigger.h"

#include "engine/reflect/Reflect.h"
#include "game/player/Platform.h"
#include "game/player/PlayerBody.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<DiveTrigger>("DiveTrigger");
}

void DiveTrigger::OnTriggerEnter(engine::Collider& other) {
  PlayerController* player = PlayerBodyOf(other);
  if (!player) return;
  const Platform* bound = platform.Get();
  // The flag overrides the platform's state. IsAtTop turns true as soon as GoUp starts, so this
  // edge already stops diving while the platform is still rising.
  if (isPlatformTrigger || !bound || !bound->IsAtTop) player->DiveInWater();
}

void DiveTrigger::Reflect(engine::TypeBuilder<DiveTrigger>& t) {
  t.Base<CachedBehaviour>().Field("isPlatformTrigger", &DiveTrigger::isPlatformTrigger).Field("platform", &DiveTrigger::platform);
}

}  // namespace game

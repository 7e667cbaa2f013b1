/*
 * Turns the first entry of the player's body into a single run of the gate's scene events.
 */
#include "game/combat/BattleGate.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "game/player/PlayerBody.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<BattleGate>("BattleGate");
}

void BattleGate::OnTriggerEnter(engine::Collider& other) {
  // An entry while the gate is disabled leaves _opened false, so a later one can still open it.
  if (_opened || !enabled() || !PlayerBodyOf(other)) return;
  // Set before the events run, so an entry caused by their handlers cannot run them again.
  _opened = true;
  onPlayerEnter.Invoke();
}

void BattleGate::Reflect(engine::TypeBuilder<BattleGate>& t) {
  t.Base<engine::Behaviour>()
      .Field("onPlayerEnter", &BattleGate::onPlayerEnter)
      .RuntimeField("_opened", &BattleGate::_opened);
}

}  // namespace game

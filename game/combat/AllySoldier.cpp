/*
 * Steers a soldier during battle: Update polls its Soldier each frame and either holds it in place
 * or sends it towards an enemy. _isChasing marks a march under way, so a new target is picked only
 * after the last march ended by arrival, a stop or death. Death and destruction both take it off
 * the battle controller's list.
 */
#include "game/combat/AllySoldier.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/combat/BattleController.h"
#include "game/combat/Wave.h"
#include "game/core/Extentions.h"
#include "game/core/Manager.h"

namespace game {

void AllySoldier::Awake() {
  NavAgent::Awake();
  _mySoldier = GetComponent<Soldier>();
  if (!_mySoldier)
    engine::Debug::LogError(fmt::format("AllySoldier '{}': no Soldier on the same object; it cannot fight", gameObject().name));
}

void AllySoldier::Start() {
  // Without a Health there is no death callback, and only OnDestroy takes it off the list.
  if (engine::Health* health = GetComponent<engine::Health>()) _deadConnection = health->OnDead([this] { OnDeath(); });
}

void AllySoldier::Update() {
  // Runs even outside battle, so the base agent keeps updating when inBattle is false.
  NavAgent::Update();
  if (!inBattle) return;
  const Soldier* soldier = _mySoldier.Get();
  if (!soldier) return;
  if (soldier->TargetFound()) StopChasing();
  else ChaseEnemy();
}

void AllySoldier::ChaseEnemy() {
  if (_isChasing) return;
  const Soldier* soldier = _mySoldier.Get();
  // Reflection exposes this method, so it can be called without Update's checks.
  if (soldier && soldier->IsDead()) return;
  const BattleController* battle = Manager::BattleController();
  if (!battle) {
    if (!_reportedNoBattle)
      engine::Debug::LogError(fmt::format("AllySoldier '{}': no BattleController in the registry; it has no wave to march on",
                                          gameObject().name));
    _reportedNoBattle = true;
    return;
  }
  // Only the front wave is looked at. When it is missing or empty, _isChasing stays false and the
  // next Update in battle tries again.
  if (battle->currentWaves.empty()) return;
  const Wave* wave = battle->currentWaves.front().Get();
  if (!wave || wave->enemies.empty()) return;
  const engine::Transform* enemy = Extentions::Random(wave->enemies).Get();
  if (!enemy) return;
  _isChasing = true;
  // Arriving where the enemy stood without meeting anyone (it fell to another hand) ends the
  // march, so the next frame sends it on to another enemy of the wave.
  engine::Ref<AllySoldier> self(this);
  // The target is the enemy's position at this moment; the march does not follow it. The callback
  // holds a Ref and tests it before use instead of capturing a bare this.
  SetAgentTarget(enemy->position(), [self] {
    if (AllySoldier* me = self.Get()) me->_isChasing = false;
  });
}

void AllySoldier::StopChasing() {
  if (!_isChasing) return;
  _isChasing = false;
  // Its own position becomes the new target, with an empty callback because the flag is already
  // cleared.
  SetAgentTarget(CachedTransform->position(), {});
}

void AllySoldier::GameOver() {
  if (Soldier* soldier = _mySoldier.Get()) soldier->GameOver();
  StopChasing();
  inBattle = false;
}

void AllySoldier::OnDeath() {
  _deadConnection = {};
  _isChasing = false;
  inBattle = false;
  if (BattleController* battle = Manager::BattleController()) battle->RemoveAvailableSoldier(*this);
}

void AllySoldier::OnDestroy() {
  NavAgent::OnDestroy();
  // A soldier that died was already removed in OnDeath, so RemoveAvailableSoldier has to accept
  // one that is no longer listed.
  if (BattleController* battle = Manager::BattleController()) battle->RemoveAvailableSoldier(*this);
}

void AllySoldier::Reflect(engine::TypeBuilder<AllySoldier>& t) {
  t.Base<NavAgent>()
      .RuntimeField("inBattle", &AllySoldier::inBattle)
      .RuntimeField("_isChasing", &AllySoldier::_isChasing)
      .RuntimeField("MySoldier", &AllySoldier::_mySoldier)
      .Method("ChaseEnemy", &AllySoldier::ChaseEnemy)
      .Method("StopChasing", &AllySoldier::StopChasing)
      .Method("GameOver", &AllySoldier::GameOver);
}

namespace {
const bool kRegistered = engine::RegisterType<AllySoldier>("AllySoldier");
}

}  // namespace game

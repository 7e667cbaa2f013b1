// The fighting half of the player character: the nearest enemy in reach is attacked while the
// player stands still, strokes come from the attack clip, the character's death reports the
// defeat, and the battle start hands the character over to the battle area.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/core/AnimatorParams.h"
#include "game/core/AudioManager.h"
#include "game/core/Manager.h"
#include "game/core/MyExtensions.h"
#include "game/core/SoundConstants.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {

constexpr float kAttackLookAt = 0.3f;
constexpr float kHideAxeDelay = 0.5f;
constexpr float kBattleMove = 0.3f;
constexpr std::size_t kFirstEnemyBuffer = 8;

}  // namespace

void PlayerController::Start() {
  _canSearchForEnemy = true;
  _hsc = GetComponent<engine::Health>();
  if (engine::Health* health = _hsc.Get()) _deathConnection = health->OnDead([this] { OnDeath(); });
}

void PlayerController::AttackStep() {
  if (!_canSearchForEnemy) return;
  if (_enemyHits.empty()) _enemyHits.resize(kFirstEnemyBuffer);
  // On the move and not fighting, what is in reach changes nothing (no attack starts while
  // moving, and there is no fight to stop): no search. The first call searches all the same, so
  // the search's room (ours and the physics queries') is made then, not in a warm frame.
  if (IsPlayerMoving() && !isFighting && _searchedOnce) {
    PlayAnim(AnimatorParams::Attack(), false);
    return;
  }
  _searchedOnce = true;
  const engine::Vector3 here = CachedTransform->position();
  int found = 0;
  for (;;) {
    _enemyHits.resize(_enemyHits.capacity());
    found = engine::Physics::OverlapSphereNonAlloc(here, attackRadius, _enemyHits, enemyLayer);
    if (static_cast<std::size_t>(found) < _enemyHits.size()) break;
    _enemyHits.resize(_enemyHits.size() * 2);
  }
  _enemyHits.resize(static_cast<std::size_t>(found));
  if (found > 0) {
    engine::Collider* nearest = MyExtensions::FindNearestObject(_enemyHits, *CachedTransform);
    if (nearest && !IsPlayerMoving()) AttackTarget(nearest->transform());
  } else if (isFighting) {
    // The target left the radius (or is gone) while the player stood still.
    StopAttacking();
  }
  if (IsPlayerMoving()) {
    PlayAnim(AnimatorParams::Attack(), false);
    isFighting = false;
  }
}

void PlayerController::AttackTarget(engine::Transform& target) {
  if (isFighting) return;
  isFighting = true;
  SetToolVisible(axe.Get(), true);
  _attackLookAt.Kill();
  _attackLookAt = engine::Tweens::LookAt(CachedTransform, target.position(), kAttackLookAt);
  _enemyHealthSys = target.GetComponent<engine::Health>();
  PlayAnim(AnimatorParams::Attack(), true);
}

void PlayerController::HitTarget() {
  engine::Health* enemy = _enemyHealthSys.Get();
  if (!enemy) return;
  enemy->Damage(static_cast<float>(attackPower));
  if (game::AudioManager* audio = Manager::AudioManager()) audio->Play(SoundConstants::Clip_Cut);
  if (enemy->IsDead()) StopAttacking();
}

void PlayerController::StopAttacking() {
  PlayAnim(AnimatorParams::Attack(), false);
  isFighting = false;
  engine::Tweens::DelayedCall(kHideAxeDelay, [this] {
    if (!isFighting) SetToolVisible(axe.Get(), false);
  }).SetTarget(this);
}

void PlayerController::ToggleSearch(bool state) {
  _canSearchForEnemy = state;
  if (!state) StopAttacking();
}

void PlayerController::OnDeath() {
  _deathConnection = {};
  StopAttacking();
  if (VoidEvent* dead = playerDead.Get()) dead->Raise();
  _canSearchForEnemy = false;
  CanControl = false;
  gameObject().layer = 0;
  PlayAnim(AnimatorParams::Die());
  if (GameController* controller = Manager::GameController()) controller->Result(false);
}

void PlayerController::StartBattleMode(const engine::Vector3& startPos) {
  SetEnabled(false);
  ToggleSmokeTrail(false);
  engine::Tweens::Move(CachedTransform, startPos, kBattleMove).OnComplete([this] {
    SetEnabled(true);
    ToggleWaveTrail(true);
    PlayAnim(AnimatorParams::Swim());
  });
}

void PlayerController::ReflectCombat(engine::TypeBuilder<PlayerController>& t) {
  using P = PlayerController;
  t.Method("ToggleSearch", &P::ToggleSearch).Method("HitTarget", &P::HitTarget).Method("StartBattleMode", &P::StartBattleMode);
}

}  // namespace game

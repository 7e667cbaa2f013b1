/*
 * Runs what all soldiers share: finding a target, attacking, flashing on damage and dying.
 * ToggleBattleMode or SearchAgain raises _canSearch, and Update then searches each frame until
 * SearchForTarget finds a collider, lowers the flag and lets AttackEnemy raise _attacking. The
 * derived kinds deliver their blows at the target stored here, and SearchAgain reopens the search
 * after a stroke. Death and _gameOver block further action, and DropHeld lets a derived kind give
 * back what it holds. Reservations are recorded when made, so that OnDestroy can return the same
 * amounts.
 */
#include "game/combat/Soldier.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/Renderer.h"
#include "engine/physics/Physics.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/combat/BattleController.h"
#include "game/combat/HitEffects.h"
#include "game/combat/Projectile.h"
#include "game/core/AnimatorParams.h"
#include "game/core/Manager.h"
#include "game/core/MyExtensions.h"
#include "game/core/PoolManager.h"

namespace game {
namespace {

constexpr engine::Color kFlashColor{1, 0, 0, 1};
// These two bound only the first size of the search buffer; SearchForTarget may grow it past 256.
constexpr std::size_t kFirstHitBuffer = 8;
constexpr std::size_t kMaxFirstHitBuffer = 256;

}  // namespace

bool Soldier::IsDead() const {
  const engine::Health* health = _hsc.Get();
  return health && health->IsDead();
}

void Soldier::Start() {
  _hsc = GetComponent<engine::Health>();
  _myMat.clear();
  _originalColors.clear();
  if (engine::GameObject* model = gfx.Get()) {
    engine::Renderer* renderer = model->GetComponent<engine::Renderer>();
    if (!renderer) renderer = model->GetComponentInChildren<engine::Renderer>();
    if (renderer)
      for (engine::Material* mat : renderer->materials()) {
        _myMat.emplace_back(mat);
        // A null material still gets an entry, because OnDamaged reads both lists with the same
        // index.
        _originalColors.push_back(mat ? mat->color : engine::Color{1, 1, 1, 1});
      }
  }
  _hits.resize(HitBufferSize());
  if (engine::Health* health = _hsc.Get()) {
    _deadConnection = health->OnDead([this] { OnDeath(); });
    _damagedConnection = health->OnDamaged([this](float) { OnDamaged(); });
  }
}

// A negative count undoes the earlier reservation. The counts are zeroed afterwards, so a second
// call gives nothing back twice.
void Soldier::OnDestroy() {
  NavAgent::OnDestroy();
  if (_projectilesReserved != 0)
    if (PoolManager* pool = Manager::PoolManager()) pool->Reserve(_projectileKey, -_projectilesReserved);
  if (const engine::GameObject* effect = _reservedEffect.Get(); effect && _effectsReserved != 0)
    HitEffects::Reserve(*effect, -_effectsReserved);
  _projectilesReserved = _effectsReserved = 0;
}

std::size_t Soldier::HitBufferSize() const {
  // As many bodies as fit side by side in the search circle (a crowd of them around the soldier).
  const engine::NavMeshAgent* nav = agent.Get();
  // The lower limit of 0.1 keeps the division below away from zero. With attackRadius 3 and r 0.5
  // the ratio is 7 and the buffer 49; with r 0.1 it is about 31, and the square is cut to 256.
  const float r = nav ? std::max(nav->radius, 0.1f) : 0.5f;
  const float ratio = (std::max(attackRadius, 0.0f) + r) / r;
  return std::clamp(static_cast<std::size_t>(std::ceil(ratio * ratio)), kFirstHitBuffer, kMaxFirstHitBuffer);
}

void Soldier::ReserveProjectiles(std::uint8_t poolKey, int count, engine::Transform* hand) {
  PoolManager* pool = Manager::PoolManager();
  // A second call is ignored while a reservation stands, since only one key and one count are
  // remembered for OnDestroy.
  if (!pool || _projectilesReserved != 0) return;  // the throw logs the missing pool
  pool->Reserve(poolKey, count);
  engine::Transform* holder = hand ? hand : CachedTransform;
  holder->ReserveChildren(holder->childCount() + 1);  // the projectile in the hand
  _projectileKey = poolKey;
  _projectilesReserved = count;
}

void Soldier::ReserveHitEffects(const engine::GameObject* effect, int count) {
  if (!effect || _effectsReserved != 0) return;
  HitEffects::Reserve(*effect, count);
  // The Ref needs a non-const pointer; the effect is only read through it later.
  _reservedEffect = const_cast<engine::GameObject*>(effect);
  _effectsReserved = count;
}

void Soldier::Update() {
  NavAgent::Update();
  if (_gameOver || IsDead()) return;
  // A target killed by another hand, or removed, ends the attack: look for the next one now.
  if (_attacking && !TargetAlive()) {
    _attacking = false;
    _canSearch = true;
  }
  // The search comes before the turn, so a soldier faces a new target in the same frame it finds
  // it.
  if (_canSearch) SearchForTarget();
  if (_attacking)
    if (engine::Transform* target = _targetEnemy.Get()) CachedTransform->LookAt(*target);
}

// A target without a health component counts as alive for as long as it exists.
bool Soldier::TargetAlive() const {
  if (!_targetEnemy) return false;
  const engine::Health* health = _targetHealth.Get();
  return !health || !health->IsDead();
}

void Soldier::ToggleBattleMode(bool state) {
  if (state) PlayAnim(AnimatorParams::Swim());
  _canSearch = state;
}

// Keeps the target and the Attack animation, so successive strokes run on without a break;
// DropTarget ends them if the next search finds nothing and the old target is dead or gone.
void Soldier::SearchAgain() {
  if (_gameOver) return;
  _canSearch = true;
  _attacking = false;
}

void Soldier::GameOver() {
  _gameOver = true;
  DropHeld();
}

void Soldier::SearchForTarget() {
  if (IsDead()) return;
  const engine::Vector3 here = CachedTransform->position();
  // A buffer without capacity could never grow: 0 hits is not less than size 0, and 0 doubled is
  // still 0.
  if (_hits.empty()) _hits.resize(kFirstHitBuffer);
  int found = 0;
  for (;;) {
    // Uses all memory already allocated, undoing the trim of the last search. If 49 slots come
    // back full, the size doubles to 98 and the query is repeated.
    _hits.resize(_hits.capacity());
    found = engine::Physics::OverlapSphereNonAlloc(here, attackRadius, _hits, targetLayer);
    if (static_cast<std::size_t>(found) < _hits.size()) break;
    _hits.resize(_hits.size() * 2);  // a full buffer may have missed some: grow once and ask again
  }
  // Trimmed so that the nearest-object search sees only this query's hits; the capacity stays for
  // the next frame.
  _hits.resize(static_cast<std::size_t>(found));
  if (found == 0) {
    _targetFound = false;
    // A living target that stepped out of range is kept, so a stroke under way can still reach it,
    // while _canSearch stays true and the search goes on.
    if (!TargetAlive()) DropTarget();
    return;
  }
  engine::Collider* nearest = MyExtensions::FindNearestObject(_hits, *CachedTransform);
  if (!nearest) return;
  _canSearch = false;
  _targetEnemy = &nearest->transform();
  _targetHealth = nearest->transform().GetComponent<engine::Health>();
  _targetFound = true;
  AttackEnemy();
}

void Soldier::DropTarget() {
  _targetEnemy.Reset();
  _targetHealth.Reset();
  _targetFound = false;
  _attacking = false;
  // Nothing left to strike: the attack animation stops, and a projectile in hand goes back.
  if (_attackAnim) {
    // While nothing is found this method runs every frame; the flag lets the animator be told only
    // once.
    _attackAnim = false;
    PlayAnim(AnimatorParams::Attack(), false);
  }
  DropHeld();
}

void Soldier::AttackEnemy() {
  if (_gameOver) return;
  _attacking = true;
  _attackAnim = true;
  PlayAnim(AnimatorParams::Attack(), true);
}

void Soldier::OnDamaged() {
  for (std::size_t i = 0; i < _myMat.size(); ++i) {
    engine::Material* mat = _myMat[i].Get();
    // Kill comes first, or the running tween would overwrite the restored colour. The yoyo returns
    // to the colour it started from, so the flash ends on the original after 0.4 s.
    if (!mat) continue;
    // A flash cut short by the next hit would leave its tint: start each flash from the original.
    engine::Tweens::Kill(mat);
    mat->SetColor(_originalColors[i]);
    engine::GraphicTweens::Tint(mat, kFlashColor, kFlashSeconds).SetLoops(2, engine::LoopType::Yoyo);
  }
}

void Soldier::OnDeath() {
  // Disconnecting first means later hits neither flash the body nor report the death again.
  _deadConnection = {};
  _damagedConnection = {};
  BattleController* battle = Manager::BattleController();
  if (!battle) {
    engine::Debug::LogError(fmt::format("Soldier '{}': no BattleController in the registry; its death is not reported", gameObject().name));
  } else if (TransformEvent* dead = battle->soldierDead.Get()) {
    dead->Raise(CachedTransform);
  } else {
    engine::Debug::LogError(fmt::format("Soldier '{}': the BattleController has no soldierDead channel; its death is not reported",
                                        gameObject().name));
  }
  _canSearch = false;
  _attacking = false;
  // Given back before the body sinks, because a projectile still in the hand would be removed with
  // the soldier.
  DropHeld();
  if (engine::NavMeshAgent* nav = agent.Get()) nav->SetEnabled(false);
  AgentIsMoving = false;
  PlayAnim(AnimatorParams::Die());
  // Searches whose mask leaves out layer 0 no longer find the body during the 4.5 s until its
  // removal (0.5 wait, 3 sink, 1 delay).
  gameObject().layer = 0;
  engine::Transform& body = transform();
  engine::Ref<engine::GameObject> self(&gameObject());
  engine::Tweens::MoveY(&body, body.position().y - kSinkDepth, kSinkSeconds).SetDelay(kSinkDelay).OnComplete([self] {
    if (engine::GameObject* go = self.Get()) engine::Destroy(go, kRemoveDelay);
  });
}

void Soldier::SpawnProjectileFrom(std::uint8_t poolKey, engine::Transform* shootPoint, engine::Ref<Projectile>& held) {
  if (!CanAct() || held) return;
  PoolManager* pool = Manager::PoolManager();
  if (!pool) {
    engine::Debug::LogError(fmt::format("Soldier '{}': no PoolManager in the registry; no projectile is taken", gameObject().name));
    return;
  }
  PooledObject* pooled = pool->GetFromPool(poolKey);
  auto* projectile = dynamic_cast<Projectile*>(pooled);
  if (!projectile) {
    // An object of another type goes back, so the pool does not lose it.
    if (pooled) pool->ReturnToPool(*pooled);
    engine::Debug::LogError(fmt::format("Soldier '{}': the pool of key {} holds no Projectile; nothing is thrown", gameObject().name,
                                        static_cast<int>(poolKey)));
    return;
  }
  held = projectile;
  engine::Transform& t = projectile->transform();
  t.SetParent(shootPoint ? shootPoint : CachedTransform, true);
  // Set after SetParent, because the position is relative to the new parent.
  t.SetLocalPosition(engine::Vector3(0));
}

void Soldier::ThrowHeld(engine::Ref<Projectile>& held) {
  Projectile* projectile = held.Get();
  // Cleared before either outcome, so the same projectile cannot be thrown or released twice and
  // the hand is free for the next.
  held.Reset();
  if (!projectile) return;
  if (!CanAct()) {
    projectile->Release();
    return;
  }
  projectile->transform().SetParent(nullptr, true);
  projectile->SeekTarget(_targetEnemy.Get(), attackPower);
}

void Soldier::ReturnHeld(engine::Ref<Projectile>& held) {
  Projectile* projectile = held.Get();
  held.Reset();
  if (projectile) projectile->Release();
}

// TargetFound and TargetEnemy are registered without the underscore of their members; lookups by
// name must use these spellings.
void Soldier::Reflect(engine::TypeBuilder<Soldier>& t) {
  t.Base<NavAgent>()
      .Field("attackRadius", &Soldier::attackRadius)
      .Field("targetLayer", &Soldier::targetLayer)
      .Field("attackPower", &Soldier::attackPower)
      .Field("gfx", &Soldier::gfx)
      .RuntimeField("_canSearch", &Soldier::_canSearch)
      .RuntimeField("_attacking", &Soldier::_attacking)
      .RuntimeField("_gameOver", &Soldier::_gameOver)
      .RuntimeField("TargetFound", &Soldier::_targetFound)
      .RuntimeField("TargetEnemy", &Soldier::_targetEnemy)
      .Method("ToggleBattleMode", &Soldier::ToggleBattleMode)
      .Method("SearchAgain", &Soldier::SearchAgain)
      .Method("GameOver", &Soldier::GameOver);
}

namespace {
const bool kRegistered = engine::RegisterType<Soldier>("Soldier");
}

}  // namespace game

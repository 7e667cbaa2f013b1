/*
 * Flies a pooled object at a moving target and decides the hit by distance, with no collision
 * test. SeekTarget arms the flight, Update moves it one step per frame, and HitTarget deals the
 * damage and calls Release. _canSeek gates the movement; OnObjectRelease clears it together with
 * the target, so each new flight needs its own SeekTarget call.
 */
#include "game/combat/Projectile.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/packages/Health.h"
#include "game/combat/HitEffects.h"
#include "game/core/Manager.h"
#include "game/core/PoolManager.h"

namespace game {

void Projectile::Awake() {
  PooledObject::Awake();
  if (const engine::GameObject* effect = hitEffectPrefab.Get()) {
    HitEffects::Reserve(*effect, 1);
    // Remembered so that OnDestroy gives back only what was taken here, even if the effect was
    // assigned after Awake.
    _effectReserved = true;
  }
}

void Projectile::OnDestroy() {
  PooledObject::OnDestroy();
  if (const engine::GameObject* effect = hitEffectPrefab.Get(); effect && _effectReserved) HitEffects::Reserve(*effect, -1);
  _effectReserved = false;
}

void Projectile::SeekTarget(engine::Transform* target, std::int32_t damage) {
  if (!target) {
    Release();  // nothing to fly at
    return;
  }
  _target = target;
  _damageAmount = damage;
  _canSeek = true;
  // Turned once, at launch: Update changes only the position, so the hit effect is shown with this
  // rotation even if the target has moved.
  CachedTransform->LookAt(*target);
}

void Projectile::Update() {
  if (!_canSeek) return;
  const engine::Transform* target = _target.Get();
  if (!target) {
    Release();  // the target was removed on the way
    return;
  }
  const engine::Vector3 aim = target->position() + engine::Vector3(0, kAimHeight, 0);
  const engine::Vector3 from = CachedTransform->position();
  const float step = speed * engine::Time::deltaTime();
  const float distance = engine::math::Distance(from, aim);
  // At speed 70 and a frame of 0.02 s the step is 1.4: from 7 units away it covers 1.4 / 7 = 0.2
  // of the way, and from 1.2 it hits, so it cannot overshoot. A distance of 0 also ends here,
  // which keeps the division below from dividing by zero.
  if (distance <= step) {
    HitTarget();
    return;
  }
  CachedTransform->SetPosition(from + (aim - from) * (step / distance));
}

void Projectile::HitTarget() {
  // A target without health takes no damage and shows no effect, but the projectile is still
  // released.
  if (engine::Transform* target = _target.Get())
    if (engine::Health* health = target->GetComponent<engine::Health>()) {
      health->Damage(static_cast<float>(_damageAmount));
      if (const engine::GameObject* effect = hitEffectPrefab.Get())
        HitEffects::Show(*effect, CachedTransform->position(), CachedTransform->rotation(), kHitEffectSeconds);
    }
  Release();
}

void Projectile::OnObjectSpawn() { CachedSceneObject->SetActive(true); }

// May run again on a projectile already put away: each step sets a fixed state, so a repeat
// changes nothing.
void Projectile::OnObjectRelease() {
  _canSeek = false;
  _target.Reset();
  CachedSceneObject->SetActive(false);
  // Out of any thrower's hand, so the thrower's removal does not take the pooled object with it.
  PoolManager* pool = Manager::PoolManager();
  CachedTransform->SetParent(pool ? &pool->transform() : nullptr, true);
}

void Projectile::Release() {
  PoolManager* pool = Manager::PoolManager();
  if (!pool) {
    engine::Debug::LogError(fmt::format("Projectile '{}': no PoolManager in the registry; it is put away instead", gameObject().name));
    OnObjectRelease();
    return;
  }
  // OnObjectRelease hides the object, so whether it is still active afterwards shows if it was put
  // away.
  pool->ReturnToPool(*this);
  // A key without a pool takes nothing back: at least stop it and hide it.
  if (CachedSceneObject->activeSelf()) OnObjectRelease();
}

void Projectile::Reflect(engine::TypeBuilder<Projectile>& t) {
  t.Base<PooledObject>()
      .Field("speed", &Projectile::speed)
      .Field("hitEffectPrefab", &Projectile::hitEffectPrefab)
      .RuntimeField("_target", &Projectile::_target)
      .RuntimeField("_damageAmount", &Projectile::_damageAmount)
      .RuntimeField("_canSeek", &Projectile::_canSeek);
}

namespace {
const bool kRegistered = engine::RegisterType<Projectile>("Projectile");
}

}  // namespace game

/*
 * Deals a close-range blow in two steps: PlayParticle starts the shock wave and schedules
 * HitEnemy, which strikes whatever target the base class holds when the delay is over. That target
 * may have changed, died or vanished meanwhile, so HitEnemy looks it up and checks it afresh.
 */
#include "game/combat/SoldierBlue.h"

#include "game/combat/HitEffects.h"
#include "engine/tween/Tweens.h"

namespace game {

void SoldierBlue::Start() {
  Soldier::Start();
  ReserveHitEffects(hitParticle.Get(), kHitEffectsInPlay);
}

void SoldierBlue::PlayParticle() {
  if (!CanAct()) return;
  if (engine::ParticleSystem* wave = waveParticle.Get()) wave->Play();
  engine::Tweens::DelayedCall(kHitDelay, [this] { HitEnemy(); }).SetTarget(this);
}

void SoldierBlue::HitEnemy() {
  // Tests only the end of the battle, not this soldier's own death, so a blow begun before it died
  // still lands.
  if (gameOver()) return;
  engine::Transform* target = TargetEnemy();
  if (!target) return;
  engine::Health* health = target->GetComponent<engine::Health>();
  if (!health || health->IsDead()) return;
  health->Damage(static_cast<float>(attackPower));
  if (const engine::GameObject* effect = hitParticle.Get()) {
    const engine::Vector3 at = target->position() + engine::Vector3(0, kHitEffectHeight, 0);
    HitEffects::Show(*effect, at, engine::Quaternion(1, 0, 0, 0), kHitEffectSeconds);
  }
}

void SoldierBlue::Reflect(engine::TypeBuilder<SoldierBlue>& t) {
  t.Base<Soldier>()
      .Field("waveParticle", &SoldierBlue::waveParticle)
      .Field("hitParticle", &SoldierBlue::hitParticle)
      .Method("PlayParticle", &SoldierBlue::PlayParticle)
      .Method("HitEnemy", &SoldierBlue::HitEnemy);
}

namespace {
const bool kRegistered = engine::RegisterType<SoldierBlue>("SoldierBlue");
}

}  // namespace game

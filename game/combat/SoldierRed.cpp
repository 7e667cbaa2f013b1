/*
 * Works like SoldierPurple but draws from the fire pool: one call puts a projectile into
 * _projectile, a later one sends it off. A second spawn before the throw takes nothing.
 */
#include "game/combat/SoldierRed.h"

#include "game/core/PoolTypes.h"

namespace game {

void SoldierRed::SpawnProjectile() { SpawnProjectileFrom(PoolTypes::Key_FireProjectile, shootPoint.Get(), _projectile); }

void SoldierRed::Start() {
  Soldier::Start();
  // The key must match the one in SpawnProjectile, or another pool would be filled.
  ReserveProjectiles(PoolTypes::Key_FireProjectile, kProjectilesInPlay, shootPoint.Get());
}

void SoldierRed::ThrowProjectile() { ThrowHeld(_projectile); }

void SoldierRed::Reflect(engine::TypeBuilder<SoldierRed>& t) {
  t.Base<Soldier>()
      .Field("shootPoint", &SoldierRed::shootPoint)
      .RuntimeField("_projectile", &SoldierRed::_projectile)
      .Method("SpawnProjectile", &SoldierRed::SpawnProjectile)
      .Method("ThrowProjectile", &SoldierRed::ThrowProjectile);
}

namespace {
const bool kRegistered = engine::RegisterType<SoldierRed>("SoldierRed");
}

}  // namespace game

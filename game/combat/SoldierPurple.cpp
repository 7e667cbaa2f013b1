/*
 * Throws projectiles through the steps shared in Soldier: SpawnProjectile fills _projectile from
 * the purple pool and ThrowProjectile empties it. The spawn has to come first, as a throw with
 * nothing held does nothing.
 */
#include "game/combat/SoldierPurple.h"

#include "game/core/PoolTypes.h"

namespace game {

void SoldierPurple::SpawnProjectile() { SpawnProjectileFrom(PoolTypes::Key_PurpleProjectile, shootPoint.Get(), _projectile); }

void SoldierPurple::Start() {
  Soldier::Start();
  // Reserves under the same key that SpawnProjectile draws from.
  ReserveProjectiles(PoolTypes::Key_PurpleProjectile, kProjectilesInPlay, shootPoint.Get());
}

void SoldierPurple::ThrowProjectile() { ThrowHeld(_projectile); }

void SoldierPurple::Reflect(engine::TypeBuilder<SoldierPurple>& t) {
  t.Base<Soldier>()
      .Field("shootPoint", &SoldierPurple::shootPoint)
      .RuntimeField("_projectile", &SoldierPurple::_projectile)
      .Method("SpawnProjectile", &SoldierPurple::SpawnProjectile)
      .Method("ThrowProjectile", &SoldierPurple::ThrowProjectile);
}

namespace {
const bool kRegistered = engine::RegisterType<SoldierPurple>("SoldierPurple");
}

}  // namespace game

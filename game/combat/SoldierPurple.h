#pragma once
// A throwing soldier: its attack animation takes a purple projectile from the pool into its hand
// (SpawnProjectile) and later throws it at the target (ThrowProjectile), where it homes in.
#include "engine/core/Ref.h"
#include "game/combat/Projectile.h"
#include "game/combat/Soldier.h"

namespace game {

class SoldierPurple : public Soldier {
 public:
  /// The hand: the held projectile rides at its origin. May be null (the soldier's own origin).
  engine::Ref<engine::Transform> shootPoint;

  SoldierPurple() { attackPower = 2; }

  /// Animation callback: takes a projectile from pool PoolTypes::Key_PurpleProjectile into the hand.
  /// Nothing when dead, once the battle is over, or while one is held already.
  void SpawnProjectile();
  /// Animation callback: throws the held projectile at the target; when dead or the battle is
  /// over it goes back to the pool instead. Nothing when none is held.
  void ThrowProjectile();
  /// The projectile in the hand; null when none. Valid for the current call.
  Projectile* heldProjectile() const { return _projectile.Get(); }

  /// Reserves its projectiles in play (Soldier::ReserveProjectiles).
  void Start() override;

  static void Reflect(engine::TypeBuilder<SoldierPurple>& t);

 protected:
  void DropHeld() override { ReturnHeld(_projectile); }

 private:
  engine::Ref<Projectile> _projectile;
};

}  // namespace game

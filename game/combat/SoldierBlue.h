#pragma once
// The close-range soldier: each stroke of its attack animation plays a shock wave and, 0.6 s
// later, damages the target if it is still alive, with a hit effect above it.
#include "engine/core/Ref.h"
#include "engine/media/ParticleSystem.h"
#include "game/combat/Soldier.h"

namespace game {

class SoldierBlue : public Soldier {
 public:
  /// Seconds from the shock wave to the blow (unscaled time).
  static constexpr float kHitDelay = 0.6f;
  /// Height of the hit effect above the target (world units) and its lifetime (seconds).
  static constexpr float kHitEffectHeight = 1;
  static constexpr float kHitEffectSeconds = 1;

  /// The shock wave played at each stroke; may be null.
  engine::Ref<engine::ParticleSystem> waveParticle;
  /// Effect template shown above the target at each blow for 1 s (HitEffects); may be null.
  engine::Ref<engine::GameObject> hitParticle;

  SoldierBlue() { attackPower = 2; }

  /// Animation callback: the stroke. Nothing when dead or once the battle is over.
  void PlayParticle();
  /// The blow: damages the target when it has a health that is not dead.
  void HitEnemy();

  /// Reserves copies of its hit effect for the blows in play (Soldier::ReserveHitEffects).
  void Start() override;

  static void Reflect(engine::TypeBuilder<SoldierBlue>& t);
};

}  // namespace game

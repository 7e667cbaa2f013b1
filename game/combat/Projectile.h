#pragma once
// A pooled projectile thrown by red and purple soldiers: it flies straight at its target's
// position raised by 1 unit, re-aimed every frame, damages the target's health on arrival and
// goes back to the pool. A target removed on the way sends it back to the pool unhurt.
#include <cstdint>

#include "engine/core/Ref.h"
#include "game/core/PooledObject.h"

namespace game {

class Projectile : public PooledObject {
 public:
  /// Height of the aim point above the target's position (world units).
  static constexpr float kAimHeight = 1;
  /// Lifetime of the hit effect (seconds).
  static constexpr float kHitEffectSeconds = 1;

  /// World units per second.
  float speed = 70;
  /// Effect template shown where the projectile hits, for 1 s (HitEffects); may be null.
  engine::Ref<engine::GameObject> hitEffectPrefab;

  /// Aims at `target` (null sends it back to the pool) and starts flying; `damage` on arrival.
  void SeekTarget(engine::Transform* target, std::int32_t damage);
  /// Damages the target's health (if any) and shows the hit effect there, then goes back to the pool.
  void HitTarget();

  void OnObjectSpawn() override;
  void OnObjectRelease() override;
  /// Back to its by-key pool through the registry's pool manager (without one: logged, put away).
  void Release() override;

  /// Reserves one copy of its hit effect (a projectile hits once per flight, and the next flight
  /// starts a stroke later); given back when it is removed.
  void Awake() override;
  void OnDestroy() override;
  /// The step while flying.
  void Update() override;

  bool isSeeking() const { return _canSeek; }
  engine::Transform* target() const { return _target.Get(); }

  static void Reflect(engine::TypeBuilder<Projectile>& t);

 private:
  engine::Ref<engine::Transform> _target;
  std::int32_t _damageAmount = 0;
  bool _canSeek = false;
  bool _effectReserved = false;
};

}  // namespace game

#pragma once
// The player character: reads the virtual joystick, turns towards the stick with smoothing,
// walks along its facing through the character controller, drives its walk and swim animation,
// tells whether it stands at water level, dives, swims and walks out again when the water volumes
// say so, and switches its two trails. Standing still next to a resource source it harvests it:
// the axe for trees, scissors for ground plants, the strokes reported back by the animation's clip
// events. Standing still near an enemy it fights the nearest one (PlayerCombat.cpp); its death
// reports the defeat.
#include "engine/anim/Animation.h"
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/ParticleSystem.h"
#include "engine/packages/Health.h"
#include "engine/packages/Signal.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tween.h"
#include "game/core/CachedAnimator.h"
#include "game/core/events/GameEvents.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourceProvider.h"

namespace game {

class PlayerController : public CachedAnimator {
 public:
  // Combat.
  bool isFighting = false;
  float attackRadius = 3;
  engine::LayerMask enemyLayer;
  int attackPower = 1;
  engine::Ref<VoidEvent> playerDead;
  // Harvesting.
  float radius = 5;
  engine::LayerMask collectibleSourceLayer;
  engine::Ref<engine::GameObject> scissor;
  engine::Ref<engine::GameObject> axe;
  /// The player's resource collector, found at creation on the object or its children.
  engine::Ref<game::ResourceCollector> ResourceCollector;
  // Movement.
  /// World height at or below which the character counts as in the water.
  float waterLevel = 1;
  engine::Ref<engine::ParticleSystem> waterSplashParticle;
  /// Trail behind the character on land.
  engine::Ref<engine::ParticleSystem> smokeTrail;
  /// Trail behind the character in the water.
  engine::Ref<engine::ParticleSystem> waveTrail;
  /// Whether the player steers the character.
  bool CanControl = true;
  /// Full walking speed, world units per second.
  float moveSpeed = 0;
  /// Smoothing time of the heading, seconds.
  float turnSmoothTime = 0.2f;
  /// Smoothing time of the speed and of the animation's movement value, seconds.
  float speedSmoothTime = 0.1f;
  /// Friction material given to the character controller's collider.
  engine::Ref<engine::PhysicMaterial> sloppyMaterial;

  void Awake() override;
  /// Turns the enemy search on and follows the character's own health to its death.
  void Start() override;
  /// Read the inputs, turn, animate, then the harvest step and the attack step.
  void Update() override;
  /// Walk.
  void FixedUpdate() override;

  /// Present walking speed, world units per second.
  float currentSpeed() const { return _currentSpeed; }
  /// The player steers and the stick is deflected.
  bool IsPlayerMoving() const;
  /// The character's world height is at most waterLevel.
  bool IsPlayerOnWaterGround() const;
  void ToggleSmokeTrail(bool state);
  void ToggleWaveTrail(bool state);

  // Water (called by the dive and swim triggers).
  /// Starts the dive animation (`IsDiving`) and stops the smoke trail.
  void DiveInWater();
  /// In the water only: a haptic pulse, the splash, `IsDiving` off, the splash sound, the wave trail.
  void StartSwimming();
  /// Out of the water only: fires `Walk`, which takes the animation from swimming to walking.
  void StartWalkingAgain();

  // Harvesting: clip events of the character's animation call these by name.
  /// Start of a cutting motion: shows the scissors and plays their animation.
  void PlayScissorAnim();
  /// A harvest stroke lands: its sound, one stroke on the source being harvested, a haptic pulse.
  /// Skipped when there is no source (before any search, or once it is gone).
  void SpawnCollectible();
  /// Does nothing: a placeholder target for clip events.
  void EmptyCallback() {}

  // Combat (PlayerCombat.cpp).
  /// Switches the enemy search; off also stops a running attack.
  void ToggleSearch(bool state);
  /// Hands the character over to the battle: disabled while it moves to `startPos` (world point)
  /// over 0.3 s, then enabled again swimming.
  void StartBattleMode(const engine::Vector3& startPos);
  /// An attack stroke lands (clip event): damages the target; a kill stops the attack.
  void HitTarget();
  /// The current target's health; null when not fighting or the target has none.
  engine::Health* enemyHealth() const { return _enemyHealthSys.Get(); }

  static void Reflect(engine::TypeBuilder<PlayerController>& t);

 private:
  void ReadInputs();
  void Turn();
  void Animate();
  void Walk();
  bool _reportedNoController = false;

  // Harvesting.
  void HarvestStep();
  void HarvestSearch();
  void StopScissors();
  void SetToolVisible(engine::GameObject* tool, bool visible);
  /// Turns towards the world point over 0.3 s; one look-at at a time, dropped when harvesting ends.
  void LookAtSource(const engine::Vector3& point);
  void StopLookAt();
  std::vector<engine::Collider*> _harvestHits;  // the search's buffer, grown when a search fills it
  engine::Tween _lookAt;
  engine::Vector3 _lookAtPoint{0};
  bool _reportedNoProvider = false;

  // Combat.
  void AttackStep();
  void AttackTarget(engine::Transform& target);
  void StopAttacking();
  void OnDeath();
  static void ReflectCombat(engine::TypeBuilder<PlayerController>& t);
  std::vector<engine::Collider*> _enemyHits;  // the enemy search's buffer, grown like _harvestHits
  bool _searchedOnce = false;                 // the enemy search ran at least once
  engine::Tween _attackLookAt;
  engine::ScopedConnection _deathConnection;

  // Run-time state (probes and scenario sets reach the fields registered as run-time fields).
  bool _canSearchForEnemy = false;
  engine::Ref<engine::Health> _hsc;
  engine::Ref<engine::Health> _enemyHealthSys;
  engine::Ref<engine::Animation> _scissorAnimation;
  engine::Ref<game::ResourceProvider> _resourceProvider;
  /// Heading smoothing state, degrees per second.
  float _turnSmoothVelocity = 0;
  float _speedSmoothVelocity = 0;
  /// Present walking speed, world units per second.
  float _currentSpeed = 0;
  /// Raw stick (x horizontal, y vertical) and its direction (length 1 or exactly zero).
  engine::Vector2 _input{0};
  engine::Vector2 _inputDir{0};
  engine::Ref<engine::CharacterController> _characterController;
};

}  // namespace game

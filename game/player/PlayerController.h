#pragma once
// The player character: reads the virtual joystick, turns towards the stick with smoothing,
// walks along its facing through the character controller, drives its walk and swim animation,
// tells whether it stands at water level and switches its two trails. Standing still next to a
// resource source it harvests it: the axe for trees, scissors for ground plants, the strokes
// reported back by the animation's clip events. Combat uses the fields declared here and is
// added with its part of the game.
#include "engine/anim/Animation.h"
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/ParticleSystem.h"
#include "engine/packages/Health.h"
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
  /// Read the inputs, turn, animate, then the harvest step (the attack step follows with its part).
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

  // Harvesting: clip events of the character's animation call these by name.
  /// Start of a cutting motion: shows the scissors and plays their animation.
  void PlayScissorAnim();
  /// A harvest stroke lands: its sound, one stroke on the source being harvested, a haptic pulse.
  /// Skipped when there is no source (before any search, or once it is gone).
  void SpawnCollectible();
  /// Does nothing: a placeholder target for clip events.
  void EmptyCallback() {}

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

/*
 * Turns stick input into heading, speed, animation and harvesting. Update reads the stick into
 * _inputDir, and the steps after it work from that value, so ReadInputs has to come first; Walk
 * uses the latest one in the physics step. CanControl gates turning and walking, and through
 * IsPlayerMoving it also decides whether the character counts as standing still, which is when it
 * harvests or fights. HarvestSearch leaves the chosen source in _resourceProvider, where
 * SpawnCollectible finds it when a clip event reports a stroke.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "engine/packages/Joystick.h"
#include "game/core/AnimatorParams.h"
#include "game/core/AudioManager.h"
#include "game/core/Axis.h"
#include "game/core/Manager.h"
#include "game/core/MyExtensions.h"
#include "game/core/SoundConstants.h"
#include "game/flow/GameController.h"

namespace game {
namespace {

// Passed as SmoothDamp's speed cap, so the smoothing time alone sets the pace.
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
constexpr float kLookAtSeconds = 0.3f;
constexpr float kScissorSpeed = 2;
constexpr const char* kScissorClip = "ScissorAnim";
constexpr std::size_t kFirstHitBuffer = 16;

// Accepts null, so a character without one of the trails needs no check at the call.
void Toggle(engine::ParticleSystem* trail, bool state) {
  if (!trail) return;
  if (state) trail->Play();
  else trail->Stop();
}

}  // namespace

void PlayerController::Awake() {
  CachedAnimator::Awake();
  ResourceCollector = GetComponentInChildren<game::ResourceCollector>();
  if (engine::GameObject* s = scissor.Get()) _scissorAnimation = s->GetComponent<engine::Animation>();
  if (engine::Animation* anim = _scissorAnimation.Get())
    if (engine::AnimationState* state = anim->GetState(kScissorClip)) state->speed = kScissorSpeed;
  // Sized up front so that the first search can take at least 15 hits before the buffer has to
  // grow.
  _harvestHits.resize(kFirstHitBuffer);
  _characterController = GetComponent<engine::CharacterController>();
  CanControl = true;
  if (engine::CharacterController* cc = _characterController.Get()) cc->material = sloppyMaterial;
}

void PlayerController::Update() {
  ReadInputs();
  Turn();
  Animate();
  // Runs before AttackStep, so the isFighting it reads dates from before this frame's enemy
  // search. When a fight starts in the same frame, AttackTarget shows the axe again after this
  // step has hidden it.
  HarvestStep();
  AttackStep();
}

void PlayerController::FixedUpdate() { Walk(); }

void PlayerController::ReadInputs() {
  _input = {engine::Joystick::GetAxis(Axis::Horizontal), engine::Joystick::GetAxis(Axis::Vertical)};
  const float length = glm::length(_input);
  // Only the direction is kept: a stick at (0.3, 0.4) has length 0.5 and gives (0.6, 0.8), so a
  // slight push walks as fast as a full one. Below the threshold the result is exactly zero, which
  // avoids a division by zero and is what Turn compares against.
  _inputDir = length > 1e-5f ? _input / length : engine::Vector2(0);
}

void PlayerController::Turn() {
  if (!CanControl || _inputDir == engine::Vector2(0)) return;
  // With x as the first argument the angle runs from stick up towards stick right: (0, 1) gives 0
  // and (1, 0) gives 90. The factor converts radians to degrees.
  const float target = std::atan2(_inputDir.x, _inputDir.y) * 57.29578f;
  const float current = CachedTransform->eulerAngles().y;
  // The shortest turn: reduced to 0..360, then past 180 the other way round.
  float difference = engine::math::Repeat(target - current, 360.0f);
  // From 10 to 350 the reduced difference is 340, which becomes -20; from 350 to 10 it is 20 and
  // stays.
  if (difference > 180.0f) difference -= 360.0f;
  // The goal is current plus the short difference, not the target itself, so the smoothing can
  // cross 360 without unwinding: from 350 to 10 it aims at 370. _turnSmoothVelocity carries the
  // turning speed from one frame to the next.
  const float heading = engine::math::SmoothDamp(current, current + difference, _turnSmoothVelocity, turnSmoothTime,
                                                 engine::Time::deltaTime(), kNoSpeedLimit);
  CachedTransform->SetEulerAngles({0, heading, 0});
}

void PlayerController::Animate() {
  // Only the swim flag is driven at water level; IsMoving and Movement keep the values they had on
  // land.
  if (IsPlayerOnWaterGround()) {
    PlayAnim(AnimatorParams::IsSwimming(), IsPlayerMoving());
    return;
  }
  PlayAnim(AnimatorParams::IsMoving(), IsPlayerMoving());
  // The direction's length is 0 or 1, so the values in between come from the damping.
  PlayAnim(AnimatorParams::Movement(), glm::length(_inputDir), speedSmoothTime, engine::Time::deltaTime());
}

void PlayerController::Walk() {
  // The target is either standstill or full moveSpeed, since the direction's length is 0 or 1. The
  // smoothing runs ahead of the CanControl test, so _currentSpeed keeps following the stick while
  // control is off.
  const float targetSpeed = moveSpeed * glm::length(_inputDir);
  _currentSpeed = engine::math::SmoothDamp(_currentSpeed, targetSpeed, _speedSmoothVelocity, speedSmoothTime,
                                           engine::Time::fixedDeltaTime(), kNoSpeedLimit);
  if (!CanControl) return;
  engine::CharacterController* cc = _characterController.Get();
  if (!cc) {
    // The flag keeps the error from being logged again on each physics step.
    if (!_reportedNoController)
      engine::Debug::LogError("PlayerController on '" + gameObject().name + "' has no CharacterController to walk with");
    _reportedNoController = true;
    return;
  }
  // The move follows the facing, not the stick, so the character walks a curve while Turn is still
  // smoothing the heading. The argument is a velocity, with no time step multiplied in.
  cc->SimpleMove(CachedTransform->forward() * _currentSpeed);
}

bool PlayerController::IsPlayerMoving() const {
  // Squared lengths are compared, 1e-10 being the square of the threshold in ReadInputs. Without
  // control the result is false whatever the stick does.
  return CanControl && glm::dot(_inputDir, _inputDir) >= 1e-10f;
}

bool PlayerController::IsPlayerOnWaterGround() const { return transform().position().y <= waterLevel; }

void PlayerController::ToggleSmokeTrail(bool state) { Toggle(smokeTrail.Get(), state); }
void PlayerController::ToggleWaveTrail(bool state) { Toggle(waveTrail.Get(), state); }

// Water -----------------------------------------------------------------------------------------

void PlayerController::DiveInWater() {
  // Stays set until StartSwimming clears it at water level.
  PlayAnim(AnimatorParams::IsDiving(), true);
  ToggleSmokeTrail(false);
}

void PlayerController::StartSwimming() {
  if (!IsPlayerOnWaterGround()) return;
  GameController::Vibrate();
  if (engine::ParticleSystem* splash = waterSplashParticle.Get()) splash->Play();
  PlayAnim(AnimatorParams::IsDiving(), false);
  if (game::AudioManager* audio = Manager::AudioManager()) audio->Play(SoundConstants::Clip_WaterSplash);
  ToggleWaveTrail(true);
}

void PlayerController::StartWalkingAgain() {
  if (!IsPlayerOnWaterGround()) PlayAnim(AnimatorParams::Walk());
}

// Harvesting ------------------------------------------------------------------------------------

void PlayerController::HarvestStep() {
  // Moving cancels a harvest: both tools are put away, and the look-at is dropped so that it does
  // not compete with Turn for the heading.
  if (IsPlayerMoving()) {
    StopScissors();
    PlayAnim(AnimatorParams::Harvest(), false);
    SetToolVisible(axe.Get(), false);
    StopLookAt();
    return;
  }
  // The axe is left alone here because AttackTarget has shown it for the fight.
  if (isFighting) {
    PlayAnim(AnimatorParams::Harvest(), false);
    return;
  }
  HarvestSearch();
}

void PlayerController::HarvestSearch() {
  const engine::Vector3 here = CachedTransform->position();
  // The buffer doubles whenever a search fills it, so no source in reach is ever left out and a
  // warm search allocates nothing.
  int found = 0;
  // Without source layers nothing can be in reach (a scene with no harvesting): no query.
  for (; collectibleSourceLayer.value != 0;) {
    // Stretches the vector back over the room it already owns, undoing the shrink after the
    // previous search. A count equal to the size may mean that hits were cut off, so only a
    // smaller one ends the loop: with 16 slots, 15 hits are accepted, while 16 double the buffer
    // to 32 and search again.
    _harvestHits.resize(_harvestHits.capacity());
    found = engine::Physics::OverlapSphereNonAlloc(here, radius, _harvestHits, collectibleSourceLayer);
    if (static_cast<std::size_t>(found) < _harvestHits.size()) break;
    // The lower bound covers a buffer of size zero, which doubling would leave at zero.
    _harvestHits.resize(std::max(_harvestHits.size() * 2, kFirstHitBuffer));
  }
  // Cut down to the real hits so that FindNearestObject sees no stale pointers; the capacity stays
  // for the next search.
  _harvestHits.resize(static_cast<std::size_t>(found));
  if (found == 0) {
    StopScissors();
    PlayAnim(AnimatorParams::Harvest(), false);
    SetToolVisible(axe.Get(), false);
    StopLookAt();
    return;
  }
  engine::Collider* nearest = found == 1 ? _harvestHits[0] : MyExtensions::FindNearestObject(_harvestHits, *CachedTransform);
  game::ResourceProvider* source = nearest ? nearest->GetComponent<game::ResourceProvider>() : nullptr;
  if (!source) {
    // A set-up fault of the level: reported once, and treated as nothing in reach.
    if (!_reportedNoProvider && nearest)
      engine::Debug::LogError("PlayerController: '" + nearest->transform().GetPath() +
                              "' is on a resource source layer but has no ResourceProvider");
    _reportedNoProvider = true;
    StopScissors();
    PlayAnim(AnimatorParams::Harvest(), false);
    SetToolVisible(axe.Get(), false);
    return;
  }
  // Not cleared when a later search finds nothing, so SpawnCollectible works on the last source
  // found for as long as it exists.
  _resourceProvider = source;
  const engine::Vector3 at = source->transform().position();
  // The point takes the character's own height, which keeps the turn level: seen from height 1, a
  // source at (4, 0, 3) is looked at as (4, 1, 3).
  LookAtSource({at.x, here.y, at.z});
  if (!source->isGroundResource) {
    // A tree: the axe. Scissors from a bush harvested before are put away.
    StopScissors();
    SetToolVisible(axe.Get(), true);
    PlayAnim(AnimatorParams::Harvest(), true);
  } else {
    // A ground plant: the scissors (the animation calls PlayScissorAnim); the axe is put away.
    PlayAnim(AnimatorParams::Harvest(), false);
    SetToolVisible(axe.Get(), false);
    PlayAnim(AnimatorParams::Cut(), true);
  }
}

// Called on each frame of a harvest, so restarting the tween every time would keep it from ever
// finishing. A different point replaces the running tween; once a tween has ended, the next call
// starts a new one.
void PlayerController::LookAtSource(const engine::Vector3& point) {
  // The running look-at already turns towards this point: it is left to finish.
  if (_lookAt.IsActive() && _lookAtPoint == point) return;
  _lookAt.Kill();
  _lookAtPoint = point;
  _lookAt = engine::Tweens::LookAt(CachedTransform, point, kLookAtSeconds);
}

void PlayerController::StopLookAt() { _lookAt.Kill(); }

void PlayerController::StopScissors() {
  SetToolVisible(scissor.Get(), false);
  if (engine::Animation* anim = _scissorAnimation.Get()) anim->Stop();
  PlayAnim(AnimatorParams::Cut(), false);
}

// Callers repeat their request frame after frame; comparing with activeSelf first limits SetActive
// to real changes. A null tool is ignored.
void PlayerController::SetToolVisible(engine::GameObject* tool, bool visible) {
  if (tool && tool->activeSelf() != visible) tool->SetActive(visible);
}

void PlayerController::PlayScissorAnim() {
  SetToolVisible(scissor.Get(), true);
  if (engine::Animation* anim = _scissorAnimation.Get()) anim->Play();
}

void PlayerController::SpawnCollectible() {
  game::ResourceProvider* source = _resourceProvider.Get();
  if (!source) return;
  if (game::AudioManager* audio = Manager::AudioManager())
    audio->Play(source->isGroundResource ? SoundConstants::Clip_Scissor : SoundConstants::Clip_Cut);
  source->GiveCollectibleToPlayer();
  GameController::Vibrate();
}

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
  using P = PlayerController;
  // The strings are lookup names: clip events reach PlayScissorAnim and SpawnCollectible through
  // them, so renaming one here means changing the clips as well.
  t.Base<CachedAnimator>()
      .Field("isFighting", &P::isFighting)
      .Field("attackRadius", &P::attackRadius)
      .Field("enemyLayer", &P::enemyLayer)
      .Field("attackPower", &P::attackPower)
      .Field("playerDead", &P::playerDead)
      .RuntimeField("_canSearchForEnemy", &P::_canSearchForEnemy)
      .Field("radius", &P::radius)
      .Field("collectibleSourceLayer", &P::collectibleSourceLayer)
      .Field("scissor", &P::scissor)
      .Field("axe", &P::axe)
      .Field("waterLevel", &P::waterLevel)
      .Field("waterSplashParticle", &P::waterSplashParticle)
      .Field("smokeTrail", &P::smokeTrail)
      .Field("waveTrail", &P::waveTrail)
      .RuntimeField("_turnSmoothVelocity", &P::_turnSmoothVelocity)
      .RuntimeField("_speedSmoothVelocity", &P::_speedSmoothVelocity)
      .RuntimeField("_currentSpeed", &P::_currentSpeed)
      .RuntimeField("_input", &P::_input)
      .RuntimeField("_inputDir", &P::_inputDir)
      .RuntimeField("CanControl", &P::CanControl)
      .Field("moveSpeed", &P::moveSpeed)
      .Field("turnSmoothTime", &P::turnSmoothTime)
      .Field("speedSmoothTime", &P::speedSmoothTime)
      .Field("sloppyMaterial", &P::sloppyMaterial)
      .ReadOnly("IsPlayerMoving", &P::IsPlayerMoving)
      .ReadOnly("IsPlayerOnWaterGround", &P::IsPlayerOnWaterGround)
      .Method("ToggleSmokeTrail", &P::ToggleSmokeTrail)
      .Method("ToggleWaveTrail", &P::ToggleWaveTrail)
      .Method("DiveInWater", &P::DiveInWater)
      .Method("StartSwimming", &P::StartSwimming)
      .Method("StartWalkingAgain", &P::StartWalkingAgain)
      .Method("PlayScissorAnim", &P::PlayScissorAnim)
      .Method("SpawnCollectible", &P::SpawnCollectible)
      .Method("EmptyCallback", &P::EmptyCallback);
  // Adds the combat methods to the same type, among them HitTarget, which is also called by a clip
  // event.
  ReflectCombat(t);
}

namespace {
const bool kRegistered = engine::RegisterType<PlayerController>("PlayerController");
}

}  // namespace game

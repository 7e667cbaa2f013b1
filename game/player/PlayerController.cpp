#include "game/player/PlayerController.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/packages/Joystick.h"
#include "game/core/AnimatorParams.h"
#include "game/core/Axis.h"

namespace game {
namespace {

constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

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
  _characterController = GetComponent<engine::CharacterController>();
  CanControl = true;
  if (engine::CharacterController* cc = _characterController.Get()) cc->material = sloppyMaterial;
}

void PlayerController::Update() {
  ReadInputs();
  Turn();
  Animate();
}

void PlayerController::FixedUpdate() { Walk(); }

void PlayerController::ReadInputs() {
  _input = {engine::Joystick::GetAxis(Axis::Horizontal), engine::Joystick::GetAxis(Axis::Vertical)};
  const float length = glm::length(_input);
  _inputDir = length > 1e-5f ? _input / length : engine::Vector2(0);
}

void PlayerController::Turn() {
  if (!CanControl || _inputDir == engine::Vector2(0)) return;
  const float target = std::atan2(_inputDir.x, _inputDir.y) * 57.29578f;
  const float current = CachedTransform->eulerAngles().y;
  // The shortest turn: reduced to 0..360, then past 180 the other way round.
  float difference = engine::math::Repeat(target - current, 360.0f);
  if (difference > 180.0f) difference -= 360.0f;
  const float heading = engine::math::SmoothDamp(current, current + difference, _turnSmoothVelocity, turnSmoothTime,
                                                 engine::Time::deltaTime(), kNoSpeedLimit);
  CachedTransform->SetEulerAngles({0, heading, 0});
}

void PlayerController::Animate() {
  if (IsPlayerOnWaterGround()) {
    PlayAnim(AnimatorParams::IsSwimming(), IsPlayerMoving());
    return;
  }
  PlayAnim(AnimatorParams::IsMoving(), IsPlayerMoving());
  PlayAnim(AnimatorParams::Movement(), glm::length(_inputDir), speedSmoothTime, engine::Time::deltaTime());
}

void PlayerController::Walk() {
  const float targetSpeed = moveSpeed * glm::length(_inputDir);
  _currentSpeed = engine::math::SmoothDamp(_currentSpeed, targetSpeed, _speedSmoothVelocity, speedSmoothTime,
                                           engine::Time::fixedDeltaTime(), kNoSpeedLimit);
  if (!CanControl) return;
  engine::CharacterController* cc = _characterController.Get();
  if (!cc) {
    if (!_reportedNoController)
      engine::Debug::LogError("PlayerController on '" + gameObject().name + "' has no CharacterController to walk with");
    _reportedNoController = true;
    return;
  }
  cc->SimpleMove(CachedTransform->forward() * _currentSpeed);
}

bool PlayerController::IsPlayerMoving() const {
  return CanControl && glm::dot(_inputDir, _inputDir) >= 1e-10f;
}

bool PlayerController::IsPlayerOnWaterGround() const { return transform().position().y <= waterLevel; }

void PlayerController::ToggleSmokeTrail(bool state) { Toggle(smokeTrail.Get(), state); }
void PlayerController::ToggleWaveTrail(bool state) { Toggle(waveTrail.Get(), state); }

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
  using P = PlayerController;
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
      .Method("ToggleWaveTrail", &P::ToggleWaveTrail);
}

namespace {
const bool kRegistered = engine::RegisterType<PlayerController>("PlayerController");
}

}  // namespace game

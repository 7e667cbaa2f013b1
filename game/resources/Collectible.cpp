/*
 * Moves one pooled object by tweened jumps or by a homing flight stepped in physics time, then
 * puts it away. `_isReached` gates the motions: a start clears it, and a landing or the next spawn
 * sets it again. The component's enabled state is the flight switch, since FixedUpdate does the
 * homing and release disables it. Callbacks are moved out of their members before they run, so
 * they may start another motion or release the object.
 */
#include "game/resources/Collectible.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/core/PoolManager.h"

namespace game {
namespace {

constexpr float kLandingJumpHeight = 2;
constexpr float kLandingJumpSeconds = 0.5f;
constexpr float kSpinDegreesPerSecond = 200;
constexpr float kTransferJumpHeight = 4;
constexpr float kTumbleSeconds = 0.2f;
constexpr float kTumbleDelay = 0.1f;
constexpr int kTumbleLoops = 5;
constexpr float kPulseScale = 1.5f;
constexpr float kPulseSeconds = 0.2f;

}  // namespace

void Collectible::Awake() {
  PooledObject::Awake();
  _isReached = true;
  Collider = GetComponent<engine::Collider>();
  // The collider stays off until JumpAndRotate lands.
  SetColliderEnabled(false);
}

void Collectible::SetColliderEnabled(bool on) {
  if (Collider) Collider->SetEnabled(on);
}

engine::Transform* Collectible::PoolParent() {
  game::PoolManager* pool = Manager::PoolManager();
  return pool ? &pool->transform() : nullptr;
}

void Collectible::OnObjectSpawn() {
  CachedSceneObject->SetActive(true);
  _isReached = true;
}

// Pending calls are dropped, not run: a jump or flight cut short by a release never reports its
// end. `_isReached` may stay false here; OnObjectSpawn sets it.
void Collectible::OnObjectRelease() {
  SetColliderEnabled(false);
  engine::Tweens::Kill(CachedTransform);
  _followDestinationReached.clear();
  _landed.Reset();
  CachedSceneObject->SetActive(false);
  CachedTransform->SetParent(PoolParent());
  SetEnabled(false);
}

void Collectible::Release() {
  game::PoolManager* pool = Manager::PoolManager();
  if (!pool) {
    // Without a pool the object is still put away, so it neither flies on nor stays in view.
    engine::Debug::LogError("Collectible.Release: there is no PoolManager to return '" + gameObject().name + "' to");
    OnObjectRelease();
    return;
  }
  pool->ReturnToPool(*this);
}

void Collectible::JumpAndRotate(const engine::Vector3& position, Action reached) {
  if (!_isReached) return;
  _isReached = false;
  engine::Tweens::Kill(CachedTransform);
  _landed = std::move(reached);
  engine::Tweens::Jump(CachedTransform, position, kLandingJumpHeight, 1, kLandingJumpSeconds)
      .OnComplete([this] {
        SetColliderEnabled(true);
        _isReached = true;
        // Speed based: a 90 degree loop at 200 degrees per second takes 0.45 s. Started before
        // RunLanded, so a jump or release made by the call kills this spin too.
        engine::Tweens::LocalRotate(CachedTransform, {0, 90, 0}, kSpinDegreesPerSecond)
            .SetSpeedBased()
            .SetLoops(-1, engine::LoopType::Incremental);
        RunLanded();
      });
}

void Collectible::JumpAt(const engine::Vector3& targetPosition, Action reached) {
  if (!_isReached) return;
  _isReached = false;
  CachedTransform->SetLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // Stops the endless landing spin, which would otherwise turn the object against the tumble.
  engine::Tweens::Kill(CachedTransform);
  _landed = std::move(reached);
  engine::Tweens::Jump(CachedTransform, targetPosition, kTransferJumpHeight, 1, kTransferJumpSeconds)
      .OnComplete([this] {
        _isReached = true;
        RunLanded();
      });
  // The delay and five loops take 0.1 + 5 * 0.2 = 1.1 s, so the tumble can outlast the 0.7 s jump
  // until the next jump or a release kills it.
  engine::Tweens::LocalRotate(CachedTransform, {0, 270, 0}, kTumbleSeconds)
      .SetDelay(kTumbleDelay)
      .SetLoops(kTumbleLoops, engine::LoopType::Incremental);
  // Out to 1.5 and back takes 0.4 s, so the pulse ends before the landing.
  engine::Tweens::Scale(CachedTransform, kPulseScale, kPulseSeconds).SetLoops(2, engine::LoopType::Yoyo);
}

void Collectible::RunLanded() {
  // Moved out first: the call may release this object or start its next jump.
  Action landed = std::move(_landed);
  if (landed) landed();
}

void Collectible::FollowTarget(engine::Transform& target, Action actionToPerform) {
  if (!_isReached || enabled()) return;
  CachedTransform->SetParent(nullptr);
  _isReached = false;
  _target = &target;
  SetEnabled(true);
  // Appended, so calls added before the flight run ahead of this one.
  AddFollowDestinationReached(std::move(actionToPerform));
}

void Collectible::AddFollowDestinationReached(Action action) {
  if (action) _followDestinationReached.push_back(std::move(action));
}

void Collectible::RunFollowDestinationReached() {
  // The calls are swapped out first: one of them may release this object (which clears the
  // list) or add a call for a later flight.
  _runningActions.swap(_followDestinationReached);
  for (Action& action : _runningActions) action();
  _runningActions.clear();
}

void Collectible::FixedUpdate() {
  engine::Transform* target = _target.Get();
  if (!target) {
    // The target went away mid-flight (its scene ended): nothing to arrive at, back to the pool.
    Release();
    return;
  }
  const engine::Vector3 destination = target->position() + engine::Vector3(0, kReachDistance, 0);
  // At a 0.02 s step t is 0.22, so each step leaves 78% of the way: from 10 units off a still
  // destination, 13 steps get within 0.5. The clamp keeps a step longer than 1/11 s from
  // overshooting.
  const float t = std::clamp(engine::Time::fixedDeltaTime() * Speed, 0.0f, 1.0f);
  const engine::Vector3 from = CachedTransform->position();
  const engine::Vector3 moved = from + (destination - from) * t;
  CachedTransform->SetPosition(moved);
  if (engine::math::Distance(moved, destination) > kReachDistance) return;
  RunFollowDestinationReached();
  if (enabled()) Release();  // unless an arrival call released it already
}

void Collectible::ArriveNow() {
  if (!isFlying()) return;
  if (engine::Transform* target = _target.Get())
    CachedTransform->SetPosition(target->position() + engine::Vector3(0, kReachDistance, 0));
  else {
    Release();
    return;
  }
  RunFollowDestinationReached();
  if (enabled()) Release();
}

void Collectible::Reflect(engine::TypeBuilder<Collectible>& t) {
  t.Base<PooledObject>()
      .Field("CanBeCollect", &Collectible::CanBeCollect)
      .Field("resourceType", &Collectible::resourceType)
      .Field("ui", &Collectible::ui)
      .RuntimeField("_isReached", &Collectible::_isReached);
}

namespace {
const bool kRegistered = engine::RegisterType<Collectible>("Collectible");
}

}  // namespace game

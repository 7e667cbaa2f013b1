#include "game/player/CameraFollow.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<CameraFollow>("CameraFollow");
}

void CameraFollow::Update() { Follow(kNormalUpdate); }
void CameraFollow::LateUpdate() { Follow(kLateUpdate); }
void CameraFollow::FixedUpdate() { Follow(kFixedUpdate); }

void CameraFollow::Follow(int step) {
  if (step == updateType) Place();
}

void CameraFollow::Place() {
  if (isTween) return;
  const engine::Transform* followed = target.Get();
  if (!followed) return;
  _desiredPosition = followed->position() + followOffset;
  const engine::Quaternion look = engine::math::Euler(lookAtOffset);
  if (!useSmooth) {
    CachedTransform->SetPositionAndRotation(_desiredPosition, look);
    return;
  }
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 position =
      engine::math::SmoothDamp(CachedTransform->position(), _desiredPosition, _followSmoothVelocity, followSmoothTime, dt);
  // Quadratic in dt: at the fixed step the angle creeps, so the framing is mostly the start's.
  const engine::Quaternion rotation = engine::math::Slerp(CachedTransform->rotation(), look, dt * (dt * turnSmoothTime * 10));
  CachedTransform->SetPositionAndRotation(position, rotation);
}

void CameraFollow::SwitchToBattleCamera() { StartCoroutine(BattleCamera()); }

engine::Routine CameraFollow::BattleCamera() {
  co_await engine::WaitForSeconds{kBattleDelay};
  useSmooth = false;
  followOffset = kBattleFollowOffset;
  lookAtOffset = kBattleLookAtOffset;
  // Snap now rather than at the next follow step: at 60 frames per second a frame may run no
  // physics step, and smoothing would be back on before a fixed-step follow could snap.
  _followSmoothVelocity = engine::Vector3(0);
  if (updateType >= kNormalUpdate && updateType <= kFixedUpdate) Place();
  co_await engine::WaitForSeconds{kBattleSmoothDelay};
  useSmooth = true;
}

void CameraFollow::GotoTarget(engine::Transform* point) {
  if (!point) {
    engine::Debug::LogError(fmt::format("CameraFollow '{}': GotoTarget without a point; no tour", transform().GetPath()));
    return;
  }
  PlayerController* player = Manager::PlayerController();
  if (!isTween) {
    // The first of overlapping tours remembers whether the player had control and where home is.
    _controlBeforeTour = player && player->CanControl;
    _tourHome = CachedTransform->position();
  }
  _tour.Kill();  // a tour started while one runs takes its place; the camera flies on from here
  isTween = true;
  if (player) player->CanControl = false;

  const engine::Vector3 here = CachedTransform->position();
  const engine::Vector3 at = point->position();
  const engine::Vector3 view(at.x, here.y, at.z - kTourBackOff);
  const engine::Vector3 home = player ? player->transform().position() + followOffset : _tourHome;
  _tour = engine::Tweens::CreateSequence()
              .SetTarget(this)
              .AppendInterval(kTourWait)
              .Append(engine::Tweens::Move(CachedTransform, view, kTourFlight).SetEase(engine::Ease::InOutSine))
              .AppendInterval(kTourLook)
              .Append(engine::Tweens::Move(CachedTransform, home, kTourFlight).SetEase(engine::Ease::InOutSine))
              .AppendCallback([this] { EndTour(); });
}

void CameraFollow::EndTour() {
  isTween = false;
  // Control comes back only to a player who had it and whose level is still being played (not
  // after a death or the reward decided the result).
  PlayerController* player = Manager::PlayerController();
  if (player && _controlBeforeTour && !GameController::IsGameOver()) player->CanControl = true;
}

void CameraFollow::Reflect(engine::TypeBuilder<CameraFollow>& t) {
  t.Base<CachedBehaviour>()
      .Field("updateType", &CameraFollow::updateType)
      .Field("target", &CameraFollow::target)
      .Field("useSmooth", &CameraFollow::useSmooth)
      .Field("followSmoothTime", &CameraFollow::followSmoothTime)
      .Field("turnSmoothTime", &CameraFollow::turnSmoothTime)
      .Field("followOffset", &CameraFollow::followOffset)
      .Field("lookAtOffset", &CameraFollow::lookAtOffset)
      .RuntimeField("isTween", &CameraFollow::isTween)
      .RuntimeField("_followSmoothVelocity", &CameraFollow::_followSmoothVelocity)
      .Method("SwitchToBattleCamera", &CameraFollow::SwitchToBattleCamera)
      .Method("GotoTarget", &CameraFollow::GotoTarget);
}

}  // namespace game

/*
 * Runs a lift cycle: GoUp takes the rider's control and parents the rider to the platform,
 * HandBack releases the rider when the lift completes, and the rider's exit sends the platform
 * down. _canGoUp spans the whole cycle, from the start of the lift to the end of the descent, so a
 * GoUp call in between does nothing.
 */
#include "game/player/Platform.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerBody.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<Platform>("Platform");
}

void Platform::Awake() {
  CachedBehaviour::Awake();
  _canGoUp = true;
  IsAtTop = false;
  _initialPosition = CachedTransform->position();
}

void Platform::GoUp(PlayerController& player) {
  if (!_canGoUp) return;
  _canGoUp = false;
  IsAtTop = true;
  if (VoidEvent* event = playerAtPlatform.Get()) event->Raise();
  _rider = &player;
  // Must be read before control is switched off below; HandBack uses it so that a player who had
  // no control is not given any.
  _riderHadControl = player.CanControl;
  player.ToggleSearch(false);
  player.CanControl = false;
  player.transform().SetParent(CachedTransform, true);
  player.ToggleWaveTrail(false);
  _lower.Kill();
  _lift = engine::Tweens::MoveY(CachedTransform, topPos, kMoveSeconds)
              .SetDelay(kLiftDelay)
              .SetUpdate(engine::UpdateType::Fixed)
              .SetTarget(this)
              .OnComplete([this] { HandBack(); });
}

void Platform::HandBack() {
  PlayerController* player = _rider.Get();
  // Cleared before the release, so one lift hands back its rider at most once.
  _rider = nullptr;
  if (!player) return;
  const bool handBack = _riderHadControl && !GameController::IsGameOver();
  if (handBack) player->ToggleSearch(true);
  // Unparents even when control stays off, but only if the platform is still the parent, so a
  // parent set elsewhere meanwhile is kept.
  if (player->transform().parent() == CachedTransform) player->transform().SetParent(nullptr, true);
  if (!handBack) return;
  player->CanControl = true;
  player->ToggleSmokeTrail(true);
}

void Platform::OnTriggerExit(engine::Collider& other) {
  PlayerController* player = PlayerBodyOf(other);
  if (!player || player->IsPlayerOnWaterGround()) return;
  IsAtTop = false;
  // Completed, not killed: HandBack hangs on the lift's completion, and it is what frees a rider
  // who leaves early.
  _lift.Complete();
  _lower.Kill();
  _lower = engine::Tweens::MoveY(CachedTransform, _initialPosition.y, kMoveSeconds)
               .SetDelay(kLowerDelay)
               .SetUpdate(engine::UpdateType::Fixed)
               .SetTarget(this)
               .OnComplete([this] { _canGoUp = true; });
}

void Platform::Reflect(engine::TypeBuilder<Platform>& t) {
  t.Base<CachedBehaviour>()
      .RuntimeField("_canGoUp", &Platform::_canGoUp)
      .RuntimeField("_initialPosition", &Platform::_initialPosition)
      .Field("topPos", &Platform::topPos)
      .Field("playerAtPlatform", &Platform::playerAtPlatform)
      .RuntimeField("IsAtTop", &Platform::IsAtTop);
}

}  // namespace game

/*
 * Turns the player's contact with this marker into payment on another one. The contact count
 * decides when a visit begins and ends; a beginning starts the fill, and the finished fill asks
 * the main unlockable to pay toward this object's position. The end of a visit stops the payment
 * and empties the fill. No owed amounts are kept here.
 */
#include "game/resources/UnlockableSubstitute.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerController.h"
#include "game/resources/Unlockable.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<UnlockableSubstitute>("UnlockableSubstitute");
}

void UnlockableSubstitute::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetComponent<PlayerController>()) return;
  // Counts colliders, not visits: if two player colliders enter, the count goes 1, 2 and the
  // second returns here, so the fill is not restarted.
  if (++_playerContacts > 1) return;
  if (!mainUnlockable) {
    engine::Debug::LogError(fmt::format("UnlockableSubstitute '{}': mainUnlockable is missing; nothing is paid", transform().GetPath()));
    return;
  }
  // This may run half a second later, so it holds a Ref and looks up both objects again when
  // called; if either is gone, nothing is paid.
  auto pay = [self = engine::Ref<UnlockableSubstitute>(this)] {
    UnlockableSubstitute* substitute = self.Get();
    Unlockable* main = substitute ? substitute->mainUnlockable.Get() : nullptr;
    if (main) main->StartProcessingRequest(substitute->transform().position());
  };
  engine::Image* fill = fillImg.Get();
  if (!fill) {
    pay();
    return;
  }
  engine::Tweens::Kill(fill);
  engine::GraphicTweens::Fill(fill, 1, Unlockable::kFillSeconds).OnComplete(pay);
}

void UnlockableSubstitute::OnTriggerExit(engine::Collider& other) {
  // An exit without a counted entry is ignored, which keeps the count from going below 0.
  if (!other.GetComponent<PlayerController>() || _playerContacts == 0) return;
  if (--_playerContacts > 0) return;
  if (Unlockable* main = mainUnlockable.Get()) main->StopProcessingRequest();
  if (engine::Image* fill = fillImg.Get()) {
    // The running fill carries the pay callback, so it has to be stopped before the emptying
    // starts.
    engine::Tweens::Kill(fill);
    engine::GraphicTweens::Fill(fill, 0, Unlockable::kFillSeconds);
  }
}

void UnlockableSubstitute::OnRequestComplete() {
  // The object goes inactive 0.8 s after the call: 0.3 s of delay plus 0.5 s of shrinking.
  engine::Tweens::Scale(&transform(), 0, Unlockable::kShrinkSeconds)
      .SetDelay(Unlockable::kShrinkDelay)
      .SetEase(engine::Ease::InBack)
      .OnComplete([this] { gameObject().SetActive(false); });
}

void UnlockableSubstitute::Reflect(engine::TypeBuilder<UnlockableSubstitute>& t) {
  t.Base<CachedBehaviour>()
      .Field("mainUnlockable", &UnlockableSubstitute::mainUnlockable)
      .Field("fillImg", &UnlockableSubstitute::fillImg)
      .Field("uiParent", &UnlockableSubstitute::uiParent)
      .RuntimeField("collectibleUIList", &UnlockableSubstitute::collectibleUIList);
}

}  // namespace game

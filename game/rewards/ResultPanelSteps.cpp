/*
 * Shows, hides and moves single elements of a result panel. Grow and Drop start a tween and return
 * at once, so callers time the steps themselves; only PopTrumpets paces its own.
 */
#include "game/rewards/ResultPanelSteps.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace game::panel {

void Grow(engine::GameObject* element, float from, float seconds, engine::Ease ease) {
  if (!element) return;
  element->SetActive(true);
  engine::Transform& t = element->transform();
  t.SetLocalScale(engine::Vector3(from));
  engine::Tweens::Scale(&t, engine::Vector3(1), seconds).SetEase(ease);
}

void Grow(engine::GameObject* element, float from, float seconds) {
  if (!element) return;
  Grow(element, from, seconds, engine::Tweens::DefaultEase());
}

void Drop(engine::GameObject* element, engine::GameObject* landed) {
  if (!element) return;
  element->SetActive(true);
  engine::Transform& t = element->transform();
  // The landing point is wherever the element is now, so a second Drop during the fall would take
  // a point in mid-air as its rest.
  const engine::Vector3 rest = t.position();
  t.SetPosition(rest + engine::Vector3(0, kDropHeight, 0));
  engine::Ref<engine::GameObject> glow(landed);
  engine::Tweens::Move(&t, rest, kDropSeconds).OnComplete([glow] {
    if (engine::GameObject* g = glow.Get()) g->SetActive(true);
  });
}

void Hide(std::initializer_list<engine::GameObject*> elements) {
  for (engine::GameObject* e : elements)
    if (e) e->SetActive(false);
}

void Hide(const std::vector<engine::Ref<engine::GameObject>>& elements) {
  for (const auto& e : elements)
    if (engine::GameObject* go = e.Get()) go->SetActive(false);
}

// The list is taken by value because the routine outlives the call and keeps using it after each
// pause. Pops overlap: three trumpets start at 0, 0.05 and 0.1 s and take 0.3 s each; a missing
// one still costs its pause.
engine::Routine PopTrumpets(std::vector<engine::Ref<engine::GameObject>> trumpets) {
  for (const auto& trumpet : trumpets) {
    Grow(trumpet.Get(), 0, kTrumpetPop, engine::Ease::OutBack);
    co_await engine::WaitForSeconds{kTrumpetGap};
  }
}

}  // namespace game::panel

/*
 * Drives the object's active flag and local scale together. An animated hide delays the
 * deactivation until the shrink ends, while an animated show activates the object before it grows.
 */
#include "game/core/display/PopIt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tweens.h"

namespace game {

void PopIt::AppearInstantly(bool state) {
  engine::Transform& t = transform();
  engine::Tweens::Kill(&t);
  gameObject().SetActive(true);
  if (state) return;
  const engine::Vector3 scale = t.localScale();
  t.SetLocalScale(engine::Vector3(0));
  engine::Tweens::Scale(&t, scale, 1.0f).SetEase(engine::Ease::OutExpo);
}

void PopIt::DisappearInstantly(bool state) {
  engine::Transform& t = transform();
  engine::Tweens::Kill(&t);
  if (state) {
    gameObject().SetActive(false);
    return;
  }
  // The object may be destroyed during the 0.5 s shrink, so the callback holds a Ref and tests it
  // instead of keeping a raw pointer.
  engine::Ref<engine::GameObject> self = &gameObject();
  engine::Tweens::Scale(&t, engine::Vector3(0), 0.5f).SetEase(engine::Ease::InBack).OnComplete([self] {
    if (engine::GameObject* go = self.Get()) go->SetActive(false);
  });
}

void PopIt::Reflect(engine::TypeBuilder<PopIt>& t) {
  t.Base<engine::Behaviour>()
      .Method("AppearInstantly", &PopIt::AppearInstantly)
      .Method("DisappearInstantly", &PopIt::DisappearInstantly);
}

namespace {
const bool kRegistered = engine::RegisterType<PopIt>("PopIt");
}

}  // namespace game

#include "game/combat/HitEffects.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace game {

HitEffects::Shelf& HitEffects::ShelfOf(const engine::GameObject& effect) {
  for (Shelf& shelf : _shelves)
    if (shelf.templateId == effect.id()) return shelf;
  _shelves.push_back({effect.id(), {}});
  return _shelves.back();
}

void HitEffects::Show(const engine::GameObject& effect, const engine::Vector3& position, const engine::Quaternion& rotation,
                      float seconds) {
  Shelf& shelf = ShelfOf(effect);
  engine::GameObject* copy = nullptr;
  while (!copy && !shelf.idle.empty()) {
    copy = shelf.idle.back().Get();  // null once its scene is gone
    shelf.idle.pop_back();
  }
  if (copy) {
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
  } else {
    copy = engine::Instantiate(effect, position, rotation);
  }
  const engine::ObjectId templateId = effect.id();
  engine::Ref<engine::GameObject> ref(copy);
  engine::Tweens::DelayedCall(seconds, [templateId, ref] { PutAway(templateId, ref); }, false).SetTarget(copy);
}

void HitEffects::PutAway(engine::ObjectId templateId, const engine::Ref<engine::GameObject>& copy) {
  engine::GameObject* go = copy.Get();
  if (!go) return;
  go->SetActive(false);
  for (Shelf& shelf : _shelves)
    if (shelf.templateId == templateId) {
      shelf.idle.push_back(copy);
      return;
    }
}

int HitEffects::IdleCount(const engine::GameObject& effect) {
  int n = 0;
  for (const Shelf& shelf : _shelves)
    if (shelf.templateId == effect.id())
      for (const auto& copy : shelf.idle) n += copy ? 1 : 0;
  return n;
}

}  // namespace game

/*
 * Decides whether a UI element may respond to the player, first from its own state and then from
 * the canvas groups around it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Selectable>("Selectable");
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Base<Behaviour>().Field("interactable", &Selectable::interactable);
}

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // The walk starts at this object, so a group beside the element counts too. A disabled group is
  // passed over, including its ignoreParentGroups.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    if (!group->interactable) return false;
    if (group->ignoreParentGroups) break;
  }
  return true;
}

}  // namespace engine

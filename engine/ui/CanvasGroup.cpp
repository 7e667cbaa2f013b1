/*
 * Exposes the group's settings by name and keeps alpha in range: alpha is a property that goes
 * through SetAlpha, so the clamp also holds for values set by name, while the three flags are
 * plain fields.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/UiMath.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<CanvasGroup>("CanvasGroup");
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Base<Behaviour>()
      .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha, true)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = ui::ClampUnit(alpha); }

}  // namespace engine

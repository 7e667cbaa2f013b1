/*
 * Gives drawn elements their rectangle and their final opacity. EffectiveAlpha is worked out anew
 * on each call by walking up the parents, so nothing has to be refreshed when a group changes.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Graphic>("Graphic");
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Base<Behaviour>().Requires<RectTransform>().Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform& Graphic::rectTransform() const {
  RectTransform* r = GetComponent<RectTransform>();
  // Added with the element; only code that removed it by hand can get here.
  if (!r) r = gameObject().AddComponent<RectTransform>();
  return *r;
}

float Graphic::EffectiveAlpha() const {
  if (!isActiveAndEnabled()) return 0;
  float alpha = color.a;
  // The walk starts at the element's own object, so a group placed there counts too. A colour
  // alpha of 0.5 under one group of 0.5 gives 0.25.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    // A disabled group is passed over entirely, its ignoreParentGroups flag included.
    if (!group || !group->enabled()) continue;
    alpha *= group->alpha();
    if (group->ignoreParentGroups) break;
  }
  return alpha;
}

}  // namespace engine

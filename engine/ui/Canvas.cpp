/*
 * Registers the canvas and its render modes by name; the code here draws nothing and only exposes
 * two settings and the need for a RectTransform.
 */
#include "engine/ui/Canvas.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// The && chain registers the enum ahead of the type whose field uses it, and stops at the first
// call that yields false.
const bool kRegistered = RegisterEnum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                                 {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                                 {"WorldSpace", RenderMode::WorldSpace}}) &&
                         RegisterType<Canvas>("Canvas");
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Base<Behaviour>()
      .Requires<RectTransform>()
      .Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine

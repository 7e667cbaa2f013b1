/*
 * Registers the raycaster by name with its one setting and the Canvas it requires; no hit testing
 * happens here.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<GraphicRaycaster>("GraphicRaycaster");
}

void GraphicRaycaster::Reflect(TypeBuilder<GraphicRaycaster>& t) {
  t.Base<Behaviour>().Requires<Canvas>().Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

}  // namespace engine

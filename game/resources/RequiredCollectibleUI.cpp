/*
 * Exposes the badge's text and image references by name and registers the type during static
 * initialization, so a template can supply both.
 */
#include "game/resources/RequiredCollectibleUI.h"

#include "engine/reflect/Reflect.h"

namespace game {

void RequiredCollectibleUI::Reflect(engine::TypeBuilder<RequiredCollectibleUI>& t) {
  t.Base<engine::Behaviour>().Field("qtyText", &RequiredCollectibleUI::qtyText).Field("_Image", &RequiredCollectibleUI::_Image);
}

namespace {
const bool kRegistered = engine::RegisterType<RequiredCollectibleUI>("RequiredCollectibleUI");
}

}  // namespace game

/*
 * Registers the text element and exposes its string, size and rich-text switch as plain fields,
 * with no setter or change event.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Text>("Text");
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Requires<RectTransform>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("richText", &Text::richText);
}

}  // namespace engine

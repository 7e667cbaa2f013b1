#pragma once
// A line (or lines) of text on the UI, plain or with rich-text tags. One type serves every
// text element of the game.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

template <class C> class TypeBuilder;

class Text final : public Graphic {
 public:
  std::string text;
  /// Points, as drawn on the canvas.
  float fontSize = 36;
  /// Tags such as <b> and <color=#ff0000> are drawn as styles instead of characters.
  bool richText = true;

  static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace engine

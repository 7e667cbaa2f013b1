#pragma once
// Base of the drawn UI elements (Image, Text): a colour and whether pointer hits stop on it.
// Every graphic has a RectTransform.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class C> class TypeBuilder;
class RectTransform;

class Graphic : public Behaviour {
 public:
  /// Tint, multiplied into what is drawn; alpha 0 is invisible.
  Color color;
  bool raycastTarget = true;

  /// The element's rectangle (always present: added with the element).
  RectTransform& rectTransform() const;
  /// Alpha as drawn: colour alpha times the alpha of every CanvasGroup above, 0 when disabled.
  float EffectiveAlpha() const;

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  Graphic() = default;
};

}  // namespace engine

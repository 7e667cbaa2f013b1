#pragma once
// A picture on the UI: a sprite tinted by the colour, drawn whole, sliced, tiled or filled.
// A filled image shows the part `fillAmount` of its sprite along its fill method (gauges, rings).
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class C> class TypeBuilder;

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
 public:
  /// The picture; null draws a plain rectangle of the colour. Sprites are shared assets.
  Ref<Sprite> sprite;
  /// Written "imageType" in files, where "type" names the component.
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Where the fill starts: 0 = left/bottom edge (or the first corner/edge of a radial fill).
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Keep the sprite's width-to-height ratio inside the rectangle.
  bool preserveAspect = false;

  /// Filled part, 0..1 (clamped; NaN reads as 0). Drawn only with type Filled.
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);
  /// Name of the sprite, or "" without one.
  std::string spriteName() const;
  /// Sizes the rectangle (its size delta) to the sprite's own rectangle, in pixels; nothing
  /// without a sprite or with one of unknown size.
  void SetNativeSize();

  static void Reflect(TypeBuilder<Image>& t);

 private:
  float _fillAmount = 1;
};

}  // namespace engine

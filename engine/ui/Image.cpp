/*
 * Holds what an image shows and how it is filled, and registers the type with its two enums; no
 * drawing is done here. The sprite is looked up through its reference on each use, so both methods
 * that read it cope with a missing one. The fill amount is the one setting that goes through a
 * setter.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {
namespace {
const bool kRegistered =
    RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                          {"Sliced", ImageType::Sliced},
                                          {"Tiled", ImageType::Tiled},
                                          {"Filled", ImageType::Filled}}) &&
    RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                            {"Vertical", FillMethod::Vertical},
                                            {"Radial90", FillMethod::Radial90},
                                            {"Radial180", FillMethod::Radial180},
                                            {"Radial360", FillMethod::Radial360}}) &&
    RegisterType<Image>("Image");
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>()
      .Requires<RectTransform>()
      .Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount, true)
      .Field("preserveAspect", &Image::preserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

// The clamp also covers values set by name, since reflection uses this setter for fillAmount.
void Image::SetFillAmount(float amount) { _fillAmount = ui::ClampUnit(amount); }

// Returns a copy of the name, so the result does not depend on the sprite staying loaded.
std::string Image::spriteName() const {
  const Sprite* s = sprite.Get();
  return s ? s->name : std::string();
}

void Image::SetNativeSize() {
  const Sprite* s = sprite.Get();
  // Without a usable size the rectangle keeps the one it has, rather than collapsing to zero. A 64
  // x 32 sprite gives a size delta of (64, 32).
  if (!s || s->width <= 0 || s->height <= 0) return;
  if (auto* rect = GetComponent<RectTransform>())
    rect->SetSizeDelta(Vector2(static_cast<float>(s->width), static_cast<float>(s->height)));
}

}  // namespace engine

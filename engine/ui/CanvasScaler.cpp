/*
 * Turns a screen size into one scale factor and registers the scaler with its two enums. ScaleFor
 * keeps no state: it works from the public settings and the size passed in, so a changed setting
 * counts from the next call.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
const bool kRegistered =
    RegisterEnum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                          {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                          {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}}) &&
    RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                      {"Expand", ScreenMatchMode::Expand},
                                                      {"Shrink", ScreenMatchMode::Shrink}}) &&
    RegisterType<CanvasScaler>("CanvasScaler");
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Base<Behaviour>()
      .Requires<Canvas>()
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ScaleFor(const Vector2& screenSize) const {
  // Both constant modes take this path, so ConstantPhysicalSize also returns scaleFactor as it
  // stands.
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor;
  // Keeps zero and negative sizes away from the divisions and from log2 below.
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float wide = screenSize.x / referenceResolution.x;
  const float tall = screenSize.y / referenceResolution.y;
  switch (screenMatchMode) {
    // A 1600 x 600 screen with an 800 x 600 reference has ratios 2 and 1: Expand takes 1, Shrink
    // takes 2.
    case ScreenMatchMode::Expand: return std::min(wide, tall);
    case ScreenMatchMode::Shrink: return std::max(wide, tall);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending the logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at a match of
  // 0.5 give logs 1 and -1, blend 0 and scale 1, where a plain average would give 1.25.
  const float blend = std::lerp(std::log2(wide), std::log2(tall), math::Clamp01(matchWidthOrHeight));
  return std::exp2(blend);
}

}  // namespace engine

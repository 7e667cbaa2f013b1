#pragma once
// How a screen canvas scales its elements with the screen: a constant pixel size, or a scale
// that fits a reference resolution to the screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class C> class TypeBuilder;

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
/// With ScaleWithScreenSize: blend width and height matching, fit the whole reference inside
/// the screen (Expand), or fill the screen with it (Shrink).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler final : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  /// Canvas units the layout was designed for (e.g. 1080 × 1920).
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// MatchWidthOrHeight: 0 matches the width, 1 the height, in between blends (logarithmically).
  float matchWidthOrHeight = 0;
  /// ConstantPixelSize: the fixed scale.
  float scaleFactor = 1;

  /// Screen pixels per canvas unit for a screen of `screenSize` pixels (1 for a degenerate screen).
  float ScaleFor(const Vector2& screenSize) const;

  static void Reflect(TypeBuilder<CanvasScaler>& t);
};

}  // namespace engine

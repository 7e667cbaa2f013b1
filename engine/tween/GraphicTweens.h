#pragma once
// Tween shortcuts for the UI model and materials: fades, fill amounts, slider values, tints and
// counters written into a text. Each tween's target is the element (or material), so Tweens::Kill
// on it stops them and its destruction ends them quietly; a null element logs a warning and gives
// an inactive handle. Durations in seconds.
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Material;
class Slider;
class Text;

class GraphicTweens {
 public:
  /// Alpha of the element's colour (an image or a text).
  static Tween Fade(Graphic* graphic, float to, float duration);
  static Tween Fade(CanvasGroup* group, float to, float duration);
  /// Alpha of the material's colour ("_BaseColor").
  static Tween Fade(Material* material, float to, float duration);
  /// Fill amount (0..1) of a filled image.
  static Tween Fill(Image* image, float to, float duration);
  /// The slider's value; every step goes through SetValue, so its value-changed event runs.
  static Tween SliderValue(Slider* slider, float to, float duration);
  /// Colour of an image or text, or a material's "_BaseColor".
  static Tween Tint(Graphic* graphic, const Color& to, float duration);
  static Tween Tint(Material* material, const Color& to, float duration);
  /// Counts from `from` to `to`, writing each new whole number into the text, in plain digits or
  /// with a comma between thousands (1,234,567).
  static Tween Counter(Text* text, int from, int to, float duration, bool thousandsSeparator = false);

  /// `value` in plain digits or with a comma between thousands; the counter's format.
  static std::string FormatCount(int value, bool thousandsSeparator);
};

}  // namespace engine

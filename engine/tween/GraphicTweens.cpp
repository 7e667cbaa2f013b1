/*
 * Builds tweens for interface elements and materials out of a getter, a setter, an end value and a
 * duration. Each function refuses a null target, then hands Tweens two small lambdas that read and
 * write one property, with the element itself as the tween's target. Counter differs in that it
 * starts from a given number and writes formatted text.
 */
#include "engine/tween/GraphicTweens.h"

#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/media/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Setters run only while the target is alive (the tween store ends a tween with its target), so
// they hold the raw pointer.
Tween Refused(const char* what) {
  Debug::LogWarning(std::string("GraphicTweens.") + what + ": the target is null; no tween was made.");
  return Tween();
}

}  // namespace

Tween GraphicTweens::Fade(Graphic* g, float to, float duration) {
  if (!g) return Refused("Fade");
  return Tweens::To(g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration);
}

Tween GraphicTweens::Fade(CanvasGroup* group, float to, float duration) {
  if (!group) return Refused("Fade");
  // Alpha goes through the group's own accessors here, unlike the graphic and material versions,
  // which write the colour field.
  return Tweens::To(group, [group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, to, duration);
}

Tween GraphicTweens::Fade(Material* m, float to, float duration) {
  if (!m) return Refused("Fade");
  return Tweens::To(m, [m] { return m->color.a; }, [m](float a) { m->color.a = a; }, to, duration);
}

Tween GraphicTweens::Fill(Image* image, float to, float duration) {
  if (!image) return Refused("Fill");
  return Tweens::To(image, [image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); }, to,
                    duration);
}

Tween GraphicTweens::SliderValue(Slider* slider, float to, float duration) {
  if (!slider) return Refused("SliderValue");
  return Tweens::To(slider, [slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); }, to,
                    duration);
}

Tween GraphicTweens::Tint(Graphic* g, const Color& to, float duration) {
  if (!g) return Refused("Tint");
  return Tweens::ToColor(g, [g] { return g->color; }, [g](const Color& c) { g->color = c; }, to, duration);
}

Tween GraphicTweens::Tint(Material* m, const Color& to, float duration) {
  if (!m) return Refused("Tint");
  return Tweens::ToColor(m, [m] { return m->color; }, [m](const Color& c) { m->SetColor(c); }, to, duration);
}

Tween GraphicTweens::Counter(Text* text, int from, int to, float duration, bool thousandsSeparator) {
  if (!text) return Refused("Counter");
  // Writes only when the number changes, so a running counter makes no new strings in between.
  auto write = [text, thousandsSeparator, last = INT_MIN](int v) mutable {
    // `last` lives in the lambda and starts at INT_MIN, so the first number of a usual count, such
    // as 0, is written.
    if (v == last) return;
    last = v;
    text->text = FormatCount(v, thousandsSeparator);
  };
  // The getter returns `from`, so the text's present content is never parsed.
  return Tweens::ToInt(text, [from] { return from; }, std::move(write), to, duration);
}

std::string GraphicTweens::FormatCount(int value, bool thousandsSeparator) {
  std::string digits = std::to_string(value);
  if (!thousandsSeparator) return digits;
  // Index of the first digit, past a minus sign. It keeps -123 from becoming "-,123": size 4 is
  // not above 1 + 3.
  const std::size_t first = value < 0 ? 1 : 0;
  // Works from the right, so an insertion never shifts the places still to come. For 1234567, i =
  // 7 puts a comma at 4, i = 4 puts one at 1, and i = 1 ends with "1,234,567".
  for (std::size_t i = digits.size(); i > first + 3; i -= 3) digits.insert(i - 3, 1, ',');
  return digits;
}

}  // namespace engine

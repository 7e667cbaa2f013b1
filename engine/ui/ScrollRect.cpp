/*
 * Stores a scroll position as a fraction per axis and notifies listeners when it changes. The
 * single-axis setters and the reflected property pass through SetNormalizedPosition, so clamping
 * and the event live in one place.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<ScrollRect>("ScrollRect");
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Base<Behaviour>()
      .Requires<RectTransform>()
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition, true);
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
  const Vector2 clamped{ui::ClampUnit(position.x), ui::ClampUnit(position.y)};
  // Compared after clamping: from the initial (0, 1), a request for (0, 3) becomes (0, 1) and runs
  // no event.
  if (clamped == _normalizedPosition) return;
  _normalizedPosition = clamped;
  onValueChanged.Invoke(clamped);
}

}  // namespace engine

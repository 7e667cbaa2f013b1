#pragma once
// A scroll view: a viewport showing part of a larger content rectangle whose children are the
// rows. Code adds and removes rows under `content`; the scroll position is a fraction 0..1.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/SceneEvent.h"

namespace engine {

template <class C> class TypeBuilder;
class RectTransform;

class ScrollRect final : public Behaviour {
 public:
  /// The scrolled rectangle (the rows' parent); may be null until set.
  Ref<RectTransform> content;
  /// The visible window; null means this object's own rectangle.
  Ref<RectTransform> viewport;
  /// Whether the player may drag along each axis (code may always set the position).
  bool horizontal = true;
  bool vertical = true;
  /// Runs with the new position whenever it changes.
  SceneEvent<Vector2> onValueChanged;

  /// (0, 0) shows the bottom-left end of the content, (1, 1) the top-right; each 0..1.
  Vector2 normalizedPosition() const { return _normalizedPosition; }
  void SetNormalizedPosition(const Vector2& position);
  float verticalNormalizedPosition() const { return _normalizedPosition.y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({_normalizedPosition.x, y}); }
  float horizontalNormalizedPosition() const { return _normalizedPosition.x; }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, _normalizedPosition.y}); }

  static void Reflect(TypeBuilder<ScrollRect>& t);

 private:
  Vector2 _normalizedPosition{0, 1};
};

}  // namespace engine

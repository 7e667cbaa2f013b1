#pragma once
// The UI rectangle of an object, beside its Transform. Positions are in canvas units relative to
// the parent's rectangle: the anchors pick a point (or an area) of the parent's rectangle as
// fractions 0..1, the pivot a point of this rectangle, and the anchored position is the pivot's
// offset from the anchor point. The anchored position is stored in the Transform's local x and
// y, so transform moves and tweens and UI placement always agree.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class C> class TypeBuilder;

/// Axis-aligned rectangle in canvas units; (x, y) is its lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform final : public Component {
 public:
  /// Pivot offset from the anchor reference point, canvas units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& position);
  /// Size minus the anchored area of the parent (the plain size when both anchors coincide).
  Vector2 sizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(const Vector2& size) { _sizeDelta = size; }
  /// Anchors and pivot are fractions 0..1. Changing them keeps the anchored position.
  Vector2 anchorMin() const { return _anchorMin; }
  void SetAnchorMin(const Vector2& anchor);
  Vector2 anchorMax() const { return _anchorMax; }
  void SetAnchorMax(const Vector2& anchor);
  Vector2 pivot() const { return _pivot; }
  void SetPivot(const Vector2& pivot);

  /// This rectangle in its own space (the pivot at the origin). A root that carries a screen
  /// canvas is as large as the canvas (CanvasScaler's reference resolution when it scales with
  /// the screen); any other root has no parent area, so its size is its size delta.
  Rect rect() const;
  /// The parent's RectTransform, or null (a root, or a parent without one).
  RectTransform* parentRect() const;

  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  Vector2 AnchorReference() const;
  Vector2 _sizeDelta{100, 100};
  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
};

}  // namespace engine

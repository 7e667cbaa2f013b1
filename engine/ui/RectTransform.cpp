/*
 * Computes a UI rectangle from its parent's rectangle, and converts between the Transform's local
 * position and an offset from the anchors. Nothing is cached: rect and AnchorReference walk up the
 * parents on each call, so a change to an ancestor's size shows at the next read. The anchored
 * position has no field of its own; its getter and setter are inverse operations around
 * AnchorReference.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<RectTransform>("RectTransform");
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  // Anchors and pivot come before the anchored position; their setters keep it anyway.
  t.Base<Component>()
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin, true)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax, true)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot, true)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta, true)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, true)
      .ReadOnly("rect", [](const RectTransform& r) { return Vector4(r.rect().x, r.rect().y, r.rect().width, r.rect().height); });
}

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  Vector2 size = _sizeDelta;
  if (const RectTransform* parent = parentRect()) {
    // The anchors' spread takes a share of the parent's size: with a parent 800 wide, anchors at
    // 0.25 and 0.75 and a size delta of 100, the width is 800 * 0.5 + 100 = 500.
    size += parent->rect().size() * (_anchorMax - _anchorMin);
  } else if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->renderMode != RenderMode::WorldSpace) {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (scaler && scaler->uiScaleMode == ScaleMode::ScaleWithScreenSize) size = scaler->referenceResolution;
  }
  // Places the pivot at the origin: width 100 with pivot 0.5 gives x = -50.
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = parentRect();
  if (!parent) return Vector2(0);
  const Rect area = parent->rect();
  // The point of the parent's anchored area that lines up with this pivot.
  const Vector2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  // For a parent 800 wide with pivot 0.5, the area starts at -400, so anchors at 0.5 give -400 +
  // 800 * 0.5 = 0.
  return area.position() + area.size() * anchor;
}

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 local = transform().localPosition();
  return Vector2(local.x, local.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
  const Vector2 xy = position + AnchorReference();
  const Vector3 local = transform().localPosition();
  transform().SetLocalPosition({xy.x, xy.y, local.z});
}

void RectTransform::SetAnchorMin(const Vector2& anchor) {
  // Must be read before the anchor changes, because the reference it is measured from depends on
  // the anchors. Writing it back afterwards moves the local position instead. SetAnchorMax and
  // SetPivot rely on the same order.
  const Vector2 kept = anchoredPosition();
  _anchorMin = anchor;
  SetAnchoredPosition(kept);
}

void RectTransform::SetAnchorMax(const Vector2& anchor) {
  const Vector2 kept = anchoredPosition();
  _anchorMax = anchor;
  SetAnchoredPosition(kept);
}

void RectTransform::SetPivot(const Vector2& pivot) {
  const Vector2 kept = anchoredPosition();
  _pivot = pivot;
  SetAnchoredPosition(kept);
}

}  // namespace engine

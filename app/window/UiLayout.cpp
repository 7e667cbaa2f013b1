/*
 * Computes the window rectangle, colour and depth of the UI's graphics for one frame, then answers
 * pointer hits from that list. Gather collects and sorts the outermost canvases, GatherCanvas sets
 * up a root frame for each, and Walk carries the frame down the transform tree, adding items to
 * _items. The list's order is the drawing order, so SelectableAt searches it from the back.
 * World-space canvases are placed by ProjectWorldAnchor and get a shared depth from
 * WorldLabelDepth once their items are known.
 */
#include "app/window/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace app::window {
namespace {

using engine::Vector2;

// A group above that stops raycasts (up to one that ignores its parents).
bool RaycastsBlocked(const engine::Transform& t) {
  for (const engine::Transform* p = &t; p; p = p->parent()) {
    if (const auto* g = p->gameObject().GetComponent<engine::CanvasGroup>(); g && g->enabled()) {
      // Tested before ignoreParentGroups: a group that ignores its parents still blocks by its own
      // setting.
      if (!g->blocksRaycasts) return true;
      if (g->ignoreParentGroups) return false;
    }
  }
  return false;
}

// Anchors as drawn: a slider's fill reaches its value, its handle sits at it.
void DrawnAnchors(const engine::RectTransform& rt, Vector2& anchorMin, Vector2& anchorMax) {
  anchorMin = rt.anchorMin();
  anchorMax = rt.anchorMax();
  for (const engine::Transform* p = rt.transform().parent(); p; p = p->parent()) {
    const auto* slider = p->gameObject().GetComponent<engine::Slider>();
    if (!slider) continue;
    const float v = slider->normalizedValue();
    // With anchors 0 to 1 and a value of 0.3, the fill ends at 0.3 of its parent. The handle's x
    // anchors both become 0.3, so its width comes from sizeDelta alone.
    if (slider->fillRect.Get() == &rt) anchorMax.x = anchorMin.x + (anchorMax.x - anchorMin.x) * v;
    else if (slider->handleRect.Get() == &rt) anchorMin.x = anchorMax.x = v;
    // The nearest slider above decides, even when this element is neither its fill nor its handle.
    return;
  }
}

// How far in front of its anchor a label is depth-tested, in multiples of its reach: a label
// standing on the ground under a camera looking 40° down needs 1.2.
constexpr float kLabelLift = 1.5f;

}  // namespace

std::optional<WorldAnchor> ProjectWorldAnchor(const CameraView& camera, engine::Vector3 point, int width, int height) {
  const float distance = glm::dot(point - camera.position, camera.forward);
  // The negated test also rejects a NaN distance. It comes before the divisions by clip.w, which
  // is zero at a perspective camera's own plane.
  if (!camera.valid || !(distance >= camera.nearClip && distance <= camera.farClip)) return std::nullopt;
  const glm::vec4 clip = camera.viewProjection * glm::vec4(point, 1);
  WorldAnchor a;
  a.pixel = Vector2((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width), (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height));
  // For a perspective camera projection[1][1] is 1 / tan(half the vertical field of view): 60° on
  // a 1000 pixel high window at distance 10 gives 0.5 * 1000 * 1.732 / 10, about 87 pixels per
  // unit.
  a.pixelsPerUnit = 0.5f * static_cast<float>(height) * camera.projection[1][1] / clip.w;
  a.distance = distance;
  return a;
}

// A label at distance 10 reaching 1 unit is tested as if it stood at 8.5.
float WorldLabelDepth(const CameraView& camera, float distance, float reach) {
  // Just inside the near plane, so the lifted label is not clipped away.
  const float lifted = std::max(distance - kLabelLift * std::max(reach, 0.0f), camera.nearClip * 1.001f);
  const glm::vec4 clip = camera.projection * glm::vec4(0, 0, lifted, 1);
  return std::clamp(clip.z / clip.w, -1.0f, 1.0f);
}

// Appends an element before its children, so children draw over it. For the root the frame comes
// from GatherCanvas, since a canvas is placed by the window or the camera and not by a parent
// rectangle. An inactive object ends its whole subtree.
void UiLayout::Walk(const engine::Transform& t, const Frame& parent, bool hittable, bool isRoot, const Frame* rootFrame) {
  const engine::GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  const auto* rt = go.GetComponent<engine::RectTransform>();
  if (!rt) return;  // plain transforms end a UI subtree
  Frame self;
  if (isRoot) {
    self = *rootFrame;
  } else {
    Vector2 aMin, aMax;
    DrawnAnchors(*rt, aMin, aMax);
    const Vector2 pivot = rt->pivot();
    // A parent 400 units wide, anchors 0 to 1 and a sizeDelta of -20 give a width of 380.
    self.size = rt->sizeDelta() + parent.size * (aMax - aMin);
    self.pivotFraction = pivot;
    // The pivot's place in the parent's units, measured from the parent's pivot.
    const Vector2 reference = -parent.pivotFraction * parent.size + parent.size * (aMin + (aMax - aMin) * pivot);
    // In a 400 wide parent with its pivot in the middle, anchors at 1 give a reference of -200 +
    // 400 = 200, the right edge; an anchoredPosition of -20 then puts the pivot at 180.
    const Vector2 local = reference + rt->anchoredPosition();
    const engine::Vector3 s = t.localScale();
    // The offset is in the parent's units, so it takes the parent's scale; the element's own scale
    // affects its drawing and its children.
    self.pivot = parent.pivot + local * parent.scale;
    self.scale = parent.scale * Vector2(s.x, s.y);
  }
  if (const auto* g = go.GetComponent<engine::Graphic>()) {
    const float alpha = g->EffectiveAlpha();
    UiItem item;
    item.graphic = g;
    const Vector2 lo = self.pivot - self.pivotFraction * self.size * self.scale;
    const Vector2 extent = self.size * self.scale;
    // A negative scale makes the extent negative; the rectangle is turned to a positive size,
    // because PixelRect::Contains needs one.
    item.rect = {std::min(lo.x, lo.x + extent.x), std::min(lo.y, lo.y + extent.y), std::abs(extent.x), std::abs(extent.y)};
    item.pixelScale = std::abs(self.scale.y);
    item.color = {g->color.r, g->color.g, g->color.b, alpha};
    item.hittable = hittable && g->raycastTarget && g->isActiveAndEnabled() && !RaycastsBlocked(t);
    // An invisible graphic is kept if it can be hit, so a transparent touch area still takes the
    // pointer.
    if (alpha > 0.001f || item.hittable) _items.push_back(item);
  }
  for (const engine::Transform* child : t.children()) Walk(*child, self, hittable, false, nullptr);
}

void UiLayout::GatherCanvas(const engine::Canvas& canvas, int width, int height, const CameraView& camera) {
  const engine::Transform& t = canvas.transform();
  const auto* rt = canvas.GetComponent<engine::RectTransform>();
  if (!rt) return;
  // Taken from the outermost canvas and passed down to everything below it, nested canvases
  // included.
  const bool hittable = canvas.GetComponent<engine::GraphicRaycaster>() != nullptr;
  Frame root;
  root.pivotFraction = rt->pivot();
  if (canvas.renderMode == engine::RenderMode::WorldSpace) {
    if (!camera.valid) return;
    const std::optional<WorldAnchor> anchor = ProjectWorldAnchor(camera, t.position(), width, height);
    if (!anchor) return;
    const engine::Vector3 s = t.lossyScale();
    root.size = rt->sizeDelta();
    root.pivot = anchor->pixel;
    // A canvas scale of 0.01 at 87 pixels per world unit gives 0.87 pixels per canvas unit.
    root.scale = Vector2(s.x, s.y) * anchor->pixelsPerUnit;
    // Marks where this canvas's items start, so the loops below leave earlier canvases alone.
    const std::size_t first = _items.size();
    Walk(t, root, hittable, true, &root);
    // The label's reach from its anchor, in world units, from what it draws.
    float reach = 0;
    // Takes the farthest corner of any item from the anchor, in pixels; dividing by pixelsPerUnit
    // below turns it into world units.
    for (std::size_t i = first; i < _items.size(); ++i) {
      const PixelRect& r = _items[i].rect;
      const Vector2 corner(std::max(std::abs(r.x - root.pivot.x), std::abs(r.x + r.width - root.pivot.x)),
                           std::max(std::abs(r.y - root.pivot.y), std::abs(r.y + r.height - root.pivot.y)));
      reach = std::max(reach, glm::length(corner));
    }
    const float depth = WorldLabelDepth(camera, anchor->distance, reach / anchor->pixelsPerUnit);
    // The whole label shares one depth, so the world hides its parts alike.
    for (std::size_t i = first; i < _items.size(); ++i) _items[i].depth = depth;
    return;
  }
  const auto* scaler = canvas.GetComponent<engine::CanvasScaler>();
  const float k = scaler ? scaler->ScaleFor(Vector2(width, height)) : 1.0f;
  // A scale near zero falls back to 1, as the window size is divided by it next.
  const float scale = k > 1e-4f ? k : 1.0f;
  // A 1080 × 1920 window at scale 2 is 540 × 960 canvas units.
  root.size = Vector2(width, height) / scale;
  root.scale = Vector2(scale);
  root.pivot = Vector2(width, height) * root.pivotFraction;
  Walk(t, root, hittable, true, &root);
}

// Rebuilds the list from scratch, so references to earlier items end here.
void UiLayout::Gather(int width, int height, const CameraView& camera) {
  _items.clear();
  struct Entry {
    const engine::Canvas* canvas;
    float depth;
    int order;
  };
  std::vector<Entry> roots;
  for (engine::GameObject* go : engine::World::Objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    const auto* canvas = go->GetComponent<engine::Canvas>();
    if (!canvas || !canvas->enabled()) continue;
    // A canvas inside another canvas is drawn with it.
    bool nested = false;
    // A disabled canvas above counts too, so a canvas below it is not drawn on its own.
    for (const engine::Transform* p = go->transform().parent(); p && !nested; p = p->parent())
      nested = p->gameObject().GetComponent<engine::Canvas>() != nullptr;
    if (nested) continue;
    const bool world = canvas->renderMode == engine::RenderMode::WorldSpace;
    const float depth = world ? glm::dot(go->transform().position() - camera.position, camera.forward) : 0;
    roots.push_back({canvas, depth, world ? -1 : 0});
  }
  // World canvases (order -1) go before screen ones and the farther before the nearer, so near
  // labels cover far ones. The sort is stable: screen canvases with equal sortingOrder keep the
  // order of World::Objects().
  std::stable_sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.order < 0) return a.depth > b.depth;
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  for (const Entry& e : roots) GatherCanvas(*e.canvas, width, height, camera);
}

// The last item drawn is on top, so the first hit from the back decides. The climb through the
// parents lets a hit on a button's label find the button.
engine::Selectable* UiLayout::SelectableAt(Vector2 pixel) const {
  for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
    if (!it->hittable || !it->rect.Contains(pixel)) continue;
    for (const engine::Transform* p = &it->graphic->transform(); p; p = p->parent())
      if (auto* s = p->gameObject().GetComponent<engine::Selectable>()) return s;
    return nullptr;  // the topmost element is no control
  }
  return nullptr;
}

}  // namespace app::window

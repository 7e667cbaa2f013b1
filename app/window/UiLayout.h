#pragma once
// Where the UI model's elements land on the window this frame, in draw order: world-space
// canvases first (far to near, at their projected positions), then screen canvases by sorting
// order; inside a canvas, parents before children in sibling order. A screen canvas covers the
// window, in canvas units of its scaler (so anchors follow the window's shape). Sliders are drawn
// with their fill and handle at the slider's value. Also answers which button a pointer is on.
#include <optional>
#include <vector>

#include "app/window/SceneDrawList.h"
#include "engine/core/Math.h"

namespace engine {
class Canvas;
class Graphic;
class Selectable;
class Transform;
}  // namespace engine

namespace app::window {

/// Window pixels, origin at the bottom left.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(engine::Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

/// Depth (OpenGL's normalised -1 .. 1) of what is drawn over the world whatever stands there.
constexpr float kOverTheWorld = -1;

struct UiItem {
  /// Valid for the frame it was gathered in.
  const engine::Graphic* graphic = nullptr;
  PixelRect rect;
  /// Window pixels per canvas unit (fonts scale with it).
  float pixelScale = 1;
  /// The graphic's colour with the alpha it is drawn with (groups and enabled flags applied).
  engine::Vector4 color{1};
  /// Under a canvas with a GraphicRaycaster, raycastTarget set and no group blocking raycasts.
  bool hittable = false;
  /// The depth it is tested at against the world: a world-space label's (WorldLabelDepth), else
  /// kOverTheWorld.
  float depth = kOverTheWorld;
};

/// Where a world-space canvas anchored at a world point lands on the window.
struct WorldAnchor {
  engine::Vector2 pixel;     ///< window pixels, origin at the bottom left
  float pixelsPerUnit = 0;   ///< window pixels per world unit at the anchor's distance
  float distance = 0;        ///< world units from the camera along its view
};

/// The anchor of a world-space canvas at `point` on a width × height window seen through
/// `camera`; none when the point is behind the camera, nearer than its near plane or beyond its
/// far plane (what the camera cannot see has no label either).
std::optional<WorldAnchor> ProjectWorldAnchor(const CameraView& camera, engine::Vector3 point, int width, int height);

/// The depth a label at `distance` is tested at against the world when its drawing reaches
/// `reach` world units from its anchor: brought towards the camera by more than that, so the
/// ground or the object it stands on does not cut it, while a wall in front of it hides it.
/// Never nearer than the near plane.
float WorldLabelDepth(const CameraView& camera, float distance, float reach);

class UiLayout {
 public:
  /// Lays out every active canvas for a window of width × height pixels seen through `camera`
  /// (world-space canvases are skipped without a valid camera).
  void Gather(int width, int height, const CameraView& camera);
  const std::vector<UiItem>& items() const { return _items; }
  /// The button, toggle or other selectable whose hittable graphic is topmost at `pixel`; null
  /// when the pointer is on none (it may then start the joystick). Valid until the next Gather.
  engine::Selectable* SelectableAt(engine::Vector2 pixel) const;

 private:
  struct Frame {
    engine::Vector2 pivot;  // pixels
    engine::Vector2 scale;  // pixels per unit
    engine::Vector2 size;   // own units
    engine::Vector2 pivotFraction;
  };
  void Walk(const engine::Transform& t, const Frame& parent, bool hittable, bool isRoot, const Frame* rootFrame);
  void GatherCanvas(const engine::Canvas& canvas, int width, int height, const CameraView& camera);

  std::vector<UiItem> _items;
};

}  // namespace app::window

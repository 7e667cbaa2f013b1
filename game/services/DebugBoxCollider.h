#pragma once
// Development aid: the outline of the object's box collider, as the editor's scene view draws it
// (a wire box at the object's position and rotation, unit scale, centred on the collider's
// centre, sized by the collider's size times the object's local scale). Headless runs draw
// nothing; WireBox gives the outline for whatever draws debug shapes.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace game {

class DebugBoxCollider : public engine::Behaviour {
 public:
  /// One wire box: a pose (unit scale) and a box in that pose's space.
  struct WireBoxShape {
    engine::Vector3 position{0};
    engine::Quaternion rotation{1, 0, 0, 0};
    engine::Vector3 center{0};
    engine::Vector3 size{0};
    engine::Color32 color{0, 0, 0, 255};
  };

  /// The collider outlined (taken from the object by Reset).
  engine::Ref<engine::BoxCollider> col;
  /// Colour of the outline, default opaque black.
  engine::Color32 gizmoColor{0, 0, 0, 255};

  /// The editor's reset: takes the object's box collider.
  void Reset();
  /// The outline to draw; false (nothing to draw) without a collider.
  bool WireBox(WireBoxShape* out) const;

  static void Reflect(engine::TypeBuilder<DebugBoxCollider>& t);
};

}  // namespace game

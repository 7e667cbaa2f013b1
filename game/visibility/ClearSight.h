#pragma once
// Keeps the player in view: the viewpoint casts a sphere towards its target every frame, and each
// renderer in the way gets an AutoTransparent that fades it to the target opacity while it stays
// in the way. Ceilings announce their zone through OnFloorFound when they turn see-through and
// again when they are restored.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/media/Material.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Reflect.h"
#include "game/visibility/FloorEvent.h"

namespace game {

class ClearSight : public engine::Behaviour {
 public:
  /// Raised with a ceiling's zone each time it turns see-through or opaque again.
  static inline FloorEvent OnFloorFound;
  static void CallFloorFound(Floor floor) { OnFloorFound.Invoke(floor); }

  // Scene settings.
  /// What to keep in view (the player); nothing happens while it is empty.
  engine::Ref<engine::Transform> _target;
  /// Transparent material each see-through copy is made from.
  engine::Ref<engine::Material> _transparentMaterial;
  /// Length of the cast, world units.
  float _distanceToPlayer = 5;
  /// Seconds from the target opacity back to opaque, and from opaque down to it.
  float _fadeInTimeout = 0.6f;
  float _fadeOutTimeout = 0.2f;
  /// Opacity (0..1) reached while in the way.
  float _targetTransparency = 0.3f;
  /// Layers the cast can hit.
  engine::LayerMask _layerMask;
  /// Radius of the cast, world units.
  float radius = 1;

  void Update() override;

  static void Reflect(engine::TypeBuilder<ClearSight>& t);
};

}  // namespace game

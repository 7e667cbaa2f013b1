#pragma once
// Contents of a roofed zone (decorations, upper parts) that vanish while the zone's ceiling is
// see-through: each OnFloorFound of its zone toggles it between shown and hidden. Each toggle
// first cancels what the other direction left running (fades, the pending switch-off).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/Material.h"
#include "engine/media/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/Floor.h"

namespace game {

class SeeThroughObject : public CachedBehaviour {
 public:
  /// Seconds of the fades; the renderers are switched off after it (unscaled time).
  static constexpr float DURATION = 0.01f;

  /// The zone this object belongs to (scene setting).
  Floor myFloor = Floor::UpperLevel;

  /// The zone event's listener: toggles when `floor` is this object's zone.
  void IsMyFloorInvisible(Floor floor);
  bool IsShown() const { return _isVisible; }

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<SeeThroughObject>& t);

 private:
  void GoInvisible();
  void GoVisible();
  void CancelRunning();
  void SetRenderersEnabled(bool enabled);

  bool _isVisible = true;
  std::vector<engine::Ref<engine::Renderer>> _myRenderers;
  std::vector<engine::Ref<engine::Material>> _allMaterials;
  engine::Tween _switchOff;
};

}  // namespace game

#pragma once
// The "+N" pick-up popup: a pooled UI element that rises from its spot with the kind's icon and
// the amount, stays a moment, shrinks away and goes back to its pool (by asset name) 1.45 s after
// it was shown.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PooledObject.h"
#include "game/core/ResourceType.h"

namespace game {

class CollectibleUI : public PooledObject {
 public:
  static constexpr float kRiseSeconds = 0.5f;
  static constexpr float kHoldSeconds = 0.75f;
  static constexpr float kShrinkSeconds = 0.2f;
  /// How far the popup rises, in canvas units.
  static constexpr float kRiseHeight = 175;

  /// The kind's icon; may be null.
  engine::Ref<engine::Image> image;
  /// The amount, as "+N"; may be null.
  engine::Ref<engine::Text> qtyText;

  /// Shows the popup for `text` units of `type` (the coin icon for Coin).
  void SpawnUI(ResourceType type, int text);

  void Start() override;
  void OnObjectSpawn() override;
  /// Back at its first spot, hidden.
  void OnObjectRelease() override;
  /// Back to the by-asset pool named like the object.
  void Release() override;

  static void Reflect(engine::TypeBuilder<CollectibleUI>& t);

 private:
  /// Once per instance: moves it under the ledger's popup parent and remembers its spot. Runs at
  /// its first start, or at its first show when that comes before.
  void SetUpOnce();
  engine::Vector3 _initPos{0};
  bool _isSetUp = false;
};

}  // namespace game

#pragma once
// A second pay point for an unlockable's requirements, elsewhere in the scene: standing on it
// (after its own 0.5 s fill) pays the main unlockable, with the paid items flying here; it shows
// copies of the main badges and shrinks away with the main marker.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/core/CachedBehaviour.h"
#include "game/resources/RequiredCollectibleUI.h"

namespace game {

class Unlockable;

class UnlockableSubstitute : public CachedBehaviour {
 public:
  /// The unlockable it pays; required (logged when missing, and nothing is paid).
  engine::Ref<Unlockable> mainUnlockable;
  /// Fills while the player waits to start paying; may be null.
  engine::Ref<engine::Image> fillImg;
  /// Parent of its copies of the badges.
  engine::Ref<engine::Transform> uiParent;
  /// Its badges, in the order of the main requirement list (made by the main unlockable).
  std::vector<engine::Ref<RequiredCollectibleUI>> collectibleUIList;

  /// Shrinks (0.5 s after 0.3 s, InBack), then hides its object.
  void OnRequestComplete();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<UnlockableSubstitute>& t);

 private:
  int _playerContacts = 0;
};

}  // namespace game

#pragma once
// Turns once, at creation, to face the way the main camera looks.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class LookAtCam : public CachedBehaviour {
 public:
  void Awake() override;
  static void Reflect(engine::TypeBuilder<LookAtCam>& t);

 private:
  engine::Ref<engine::Transform> _myCamera;
};

}  // namespace game

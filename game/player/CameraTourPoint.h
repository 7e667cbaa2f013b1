#pragma once
// A point of interest the camera can fly to: scene events cannot pass an object to an operation,
// so a zone carries this on the spot to be shown and binds Show (for example to the pay point
// that opens the zone).
#include "engine/core/Ref.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class CameraFollow;

class CameraTourPoint : public CachedBehaviour {
 public:
  /// The camera that flies here; may be null (logged at Show).
  engine::Ref<CameraFollow> cameraFollow;

  /// Starts the camera's tour to this object's position (CameraFollow::GotoTarget).
  void Show();

  static void Reflect(engine::TypeBuilder<CameraTourPoint>& t);
};

}  // namespace game

/*
 * Aims its object at a point one camera-forward step away from itself; only Awake does so, and
 * later camera turns have no effect.
 */
#include "game/core/display/LookAtCam.h"

#include "engine/core/Log.h"
#include "engine/media/Camera.h"

namespace game {

void LookAtCam::Awake() {
  // Must come first: it sets the CachedTransform used below.
  CachedBehaviour::Awake();
  engine::Camera* cam = engine::Camera::main();
  if (!cam) {
    engine::Debug::LogError("LookAtCam on '" + gameObject().name + "': there is no main camera");
    return;
  }
  _myCamera = &cam->transform();
  CachedTransform->LookAt(CachedTransform->position() + cam->transform().forward());
}

void LookAtCam::Reflect(engine::TypeBuilder<LookAtCam>& t) { t.Base<CachedBehaviour>(); }

namespace {
const bool kRegistered = engine::RegisterType<LookAtCam>("LookAtCam");
}

}  // namespace game

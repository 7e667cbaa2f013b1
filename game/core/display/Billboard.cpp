/*
 * Keeps its object aligned with the camera's view: Awake stores both transforms and LateUpdate
 * aims again.
 */
#include "game/core/display/Billboard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/Camera.h"
#include "game/core/Helper.h"

namespace game {

void Billboard::Awake() {
  _transform = &transform();
  if (engine::Camera* cam = Helper::Camera()) _cam = &cam->transform();
  else engine::Debug::LogError("Billboard on '" + gameObject().name + "': there is no main camera");
}

void Billboard::LateUpdate() {
  // The target is one forward step from the object itself, not the camera's position, so
  // billboards share one facing wherever they stand.
  if (engine::Transform* cam = _cam.Get()) _transform->LookAt(_transform->position() + cam->forward());
}

void Billboard::Reflect(engine::TypeBuilder<Billboard>& t) { t.Base<engine::Behaviour>(); }

namespace {
const bool kRegistered = engine::RegisterType<Billboard>("Billboard");
}

}  // namespace game

/*
 * Lets a scene event start a camera tour by handing this object's own transform to the linked
 * camera.
 */
#include "game/player/CameraTourPoint.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/player/CameraFollow.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<CameraTourPoint>("CameraTourPoint");
}

void CameraTourPoint::Show() {
  // GotoTarget reads the point's position once, at the call, so moving this object later does not
  // change a tour under way.
  if (CameraFollow* camera = cameraFollow.Get())
    camera->GotoTarget(&transform());  // also before its first Awake (an inactive zone)
  else
    engine::Debug::LogError("CameraTourPoint '" + transform().GetPath() + "': cameraFollow is not set; no tour");
}

void CameraTourPoint::Reflect(engine::TypeBuilder<CameraTourPoint>& t) {
  t.Base<CachedBehaviour>().Field("cameraFollow", &CameraTourPoint::cameraFollow).Method("Show", &CameraTourPoint::Show);
}

}  // namespace game

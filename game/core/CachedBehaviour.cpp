/*
 * Stores the addresses of the component's transform and object in Awake; both pointers are null
 * until that has run.
 */
#include "game/core/CachedBehaviour.h"

namespace game {

void CachedBehaviour::Awake() {
  CachedTransform = &transform();
  CachedSceneObject = &gameObject();
}

void CachedBehaviour::Reflect(engine::TypeBuilder<CachedBehaviour>& t) { t.Base<engine::Behaviour>(); }

namespace {
const bool kRegistered = engine::RegisterType<CachedBehaviour>("CachedBehaviour");
}

}  // namespace game

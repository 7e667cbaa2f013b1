/*
 * Exposes the icon template to reflection as a scene setting; the instance bookkeeping sits in the
 * header.
 */
#include "game/core/PrefabManager.h"

namespace game {

void PrefabManager::Reflect(engine::TypeBuilder<PrefabManager>& t) {
  t.Base<engine::Behaviour>().Field("moneyUi", &PrefabManager::moneyUi);
}

namespace {
const bool kRegistered = engine::RegisterType<PrefabManager>("PrefabManager");
}

}  // namespace game

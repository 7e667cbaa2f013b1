#include "game/resources/ResourceCollector.h"

#include "game/core/Manager.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceUIManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ResourceCollector>("ResourceCollector");
}

void ResourceCollector::GiveResource(ResourceType resourceType, const engine::Vector3& position, Reached onReached) {
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  if (!ledger) return;
  ledger->ResourceChange(resourceType, -1);
  Collectible* item = ResourceUIManager::SpawnCollectibleAt(CachedTransform->position(), resourceType);
  if (!item) return;
  engine::Ref<Collectible> ref(item);
  item->JumpAt(position, [ref, done = std::move(onReached)]() mutable {
    if (done) done();
    if (ref) ref->Release();
  });
}

}  // namespace game

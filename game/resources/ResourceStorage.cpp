#include "game/resources/ResourceStorage.h"

#include "game/resources/Coin.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceUIManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ResourceStorage>("ResourceStorage");
}

bool ResourceStorage::IsEnoughSpaceAvailable(int count) {
  const bool room = StoredCount() + count <= maxCapacity;
  if (engine::GameObject* alert = maxAlert.Get()) alert->SetActive(!room);
  return room;
}

engine::Routine ResourceStorage::GetResource(Collectible* resource, engine::Vector3 fromPos) {
  _storedResourceList.emplace_back(resource);
  ++myStorageData.qty;
  resource->transform().SetParent(flexGrid ? flexGrid.Get() : CachedTransform, true);
  resource->transform().SetPosition(fromPos);
  co_return;
}

engine::Routine ResourceStorage::GetAllResourceAtOnce(engine::Vector3 fromPos, int resourceCount, int coinValue) {
  for (int i = 0; i < resourceCount; ++i) {
    if (Collectible* item = ResourceUIManager::SpawnCollectibleAt(fromPos, storageResourceType)) {
      if (Coin* coin = item->GetComponent<Coin>()) coin->coinValue = coinValue;
      StartCoroutine(GetResource(item, fromPos));
    }
    co_await engine::WaitForSeconds{0.1f};
  }
}

void ResourceStorage::Reflect(engine::TypeBuilder<ResourceStorage>& t) {
  t.Base<CachedBehaviour>()
      .Field("myStorageData", &ResourceStorage::myStorageData)
      .Field("storageResourceType", &ResourceStorage::storageResourceType)
      .Field("maxAlert", &ResourceStorage::maxAlert)
      .Field("maxCapacity", &ResourceStorage::maxCapacity)
      .Field("flexGrid", &ResourceStorage::flexGrid)
      .ReadOnly("StoredCount", &ResourceStorage::StoredCount);
}

}  // namespace game

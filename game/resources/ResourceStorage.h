#pragma once
// A pile of one resource kind that producers fill (the shop's coins among them). A stand-in with
// the operations producers use, until the storage's own work lands: capacity and the full
// marker, and items taken in from a point.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/ResourceType.h"
#include "game/persistence/GameData.h"

namespace game {

class Collectible;

class ResourceStorage : public CachedBehaviour {
 public:
  ResourceStorageData myStorageData;
  ResourceType storageResourceType = ResourceType::Coin;
  engine::Ref<engine::GameObject> maxAlert;
  int maxCapacity = 27;
  engine::Ref<engine::Transform> flexGrid;

  /// Room for `count` more items; shows the full marker while there is none.
  bool IsEnoughSpaceAvailable(int count);
  /// Takes in one item whose visual comes from `fromPos`.
  engine::Routine GetResource(Collectible* resource, engine::Vector3 fromPos);
  /// Takes in `resourceCount` new items of the storage's kind from `fromPos`, one every 0.1 s;
  /// coins are each worth `coinValue`.
  engine::Routine GetAllResourceAtOnce(engine::Vector3 fromPos, int resourceCount, int coinValue);
  /// Items stored.
  int StoredCount() const { return static_cast<int>(_storedResourceList.size()); }

  static void Reflect(engine::TypeBuilder<ResourceStorage>& t);

 private:
  std::vector<engine::Ref<Collectible>> _storedResourceList;
};

}  // namespace game

#pragma once
// The save record and its element records: everything the save file holds, field by field in
// the order written (keys in declaration order, enums as integers, scene references in the JSON
// writer's {"instanceID": N} form). Each element belongs to one persistent component, found by
// its key (`fileName`, or `FileName` for unlockables), exact comparison, first match.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/ResourceType.h"
#include "game/resources/RequiredCollectibleUI.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

/// One requirement of an unlockable: how much of a kind is still owed.
struct RequiredResources {
  ResourceType resourceType = ResourceType::Wood;
  std::int32_t quantity = 0;
  /// The requirement's badge in the scene; never restored from a file (reads as null).
  engine::Ref<RequiredCollectibleUI> _CollectibleUI;

  static void Reflect(engine::TypeBuilder<RequiredResources>& t);
};

/// Payment progress of one unlockable.
struct UnlockRequirement {
  std::string FileName;  ///< the element's key
  std::vector<RequiredResources> requestList;

  static void Reflect(engine::TypeBuilder<UnlockRequirement>& t);
};

/// Fill level of one storage.
struct ResourceStorageData {
  std::string fileName;  ///< the element's key
  std::int32_t qty = 0;

  static void Reflect(engine::TypeBuilder<ResourceStorageData>& t);
};

/// Pending brews of one potion station.
struct PortionCockingData {
  std::string fileName;  ///< the element's key
  std::int32_t pendingAmount = 0;

  static void Reflect(engine::TypeBuilder<PortionCockingData>& t);
};

/// One good of the shop counter. Only `currentCount` is taken from a file; the rest, scene
/// references included, comes from the scene.
struct ShopResource {
  bool isUnlocked = false;
  ResourceType resourceType = ResourceType::Wood;
  engine::Ref<engine::Text> uiText;
  engine::Ref<engine::GameObject> uiParent;
  std::int32_t coinValue = 0;
  std::int32_t maxCapacity = 0;
  std::int32_t currentCount = 0;
  std::vector<engine::Ref<engine::Transform>> displayProps;

  static void Reflect(engine::TypeBuilder<ShopResource>& t);
};

/// Stock of one shop counter.
struct SellAreaResources {
  std::string fileName;  ///< the element's key
  std::vector<ShopResource> shopResources;

  static void Reflect(engine::TypeBuilder<SellAreaResources>& t);
};

/// The root of the save file. Lists hold values: a component writes its element back in its
/// SaveData, which runs before every write.
struct GameData {
  /// Number of ledger slots in a fresh record (one per non-coin resource kind).
  static constexpr std::size_t kCollectibleSlots = 8;

  /// Slot i: the amount of the ledger's row i (any length when read from a file).
  std::vector<std::int32_t> CollectiblesData = std::vector<std::int32_t>(kCollectibleSlots, 0);
  std::vector<game::UnlockRequirement> UnlockRequirement;
  std::vector<game::ResourceStorageData> ResourceStorageData;
  std::vector<game::PortionCockingData> PortionCockingData;
  std::vector<game::SellAreaResources> SellAreaResources;

  static void Reflect(engine::TypeBuilder<GameData>& t);
};

}  // namespace game

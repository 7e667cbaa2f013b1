#pragma once
// The ledger of the player's holdings: one count per non-coin kind with its HUD counter and icon,
// the factory of pooled collectibles (by kind) and the icon of each kind. Coins are a kind like
// the others for callers, but the coin wallet owns their amount: coin reads and overwrites are
// forwarded to it. Holdings never go below zero and saturate at the 32-bit maximum.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ResourceType.h"
#include "game/persistence/IDataPersistence.h"
#include "game/resources/RequiredCollectibleUI.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class Collectible;

/// One row of the HUD: a kind, its counter, its icon and the amount owned.
struct CollectibleResource {
  ResourceType resourceType = ResourceType::Wood;
  engine::Ref<engine::Text> resourceText;
  engine::Ref<engine::Sprite> resourceImage;
  std::int32_t resourceCount = 0;

  static void Reflect(engine::TypeBuilder<CollectibleResource>& t);
};

class ResourceUIManager : public engine::Behaviour, public IDataPersistence {
 public:
  /// Rows of the saved count array: at most this many rows (one per non-coin kind).
  static constexpr std::size_t kMaxRows = 8;

  /// The UI parent of every "+N" popup.
  engine::Ref<engine::Transform> collectibleUiParent;
  /// The icon of the coin kind.
  engine::Ref<engine::Sprite> coinImage;
  /// The requirement badge that pay points copy.
  engine::Ref<RequiredCollectibleUI> requiredCollectibleUIPrefab;
  /// One row per non-coin kind; the order is the slot order of the saved counts.
  std::vector<CollectibleResource> allResources;

  /// A pooled collectible of the kind, placed at the world point, from the pool key of the kind.
  /// Null (with an error naming "resourceToSpawn") for a value outside the kinds, and null when
  /// the pool has no such key or hands out something that is not a collectible. Valid for the
  /// call; keep a Ref to hold it longer.
  static Collectible* SpawnCollectibleAt(const engine::Vector3& position, ResourceType resourceToSpawn);
  /// Reserves `count` pooled collectibles of the kind for a holder that can hold that many
  /// (PoolManager::Reserve; a negative count gives them back). Nothing for a value outside the
  /// kinds or without a pool manager.
  static void ReserveCollectibles(ResourceType type, int count);
  /// The pool key of each kind (the key order differs from the kinds' order); false outside the kinds.
  static bool PoolKeyOf(ResourceType type, std::uint8_t* key);

  /// The coin icon for Coin, else the row's icon; null when the kind has no row.
  engine::Sprite* GetImage(ResourceType resType) const;
  /// Adds `count` (negative takes) to the kind and redraws its counter; ignores Coin. A take of
  /// more than is held leaves 0 (with a warning); additions saturate at the 32-bit maximum.
  void ResourceChange(ResourceType resType, int count);
  /// Sets the kind to `count` (below 0 reads as 0, with a warning) and redraws its counter; for
  /// Coin it sets the wallet, which stores the balance under "Coins".
  void ResourceChangeToThis(ResourceType resType, int count);
  /// The wallet's coins for Coin, else the row's count; 0 (with an error) for a kind without a row.
  int GetResourceCount(ResourceType resType) const;

  /// Slot i of `counts` is the count of row i. Only the slots both have are read; every counter
  /// is redrawn.
  void LoadCounts(const std::vector<std::int32_t>& counts);
  /// Writes row i's count into slot i, growing `counts` to the number of rows when it is shorter;
  /// slots beyond the rows are left as they are.
  void SaveCounts(std::vector<std::int32_t>& counts) const;

  /// The record's CollectiblesData, by slot (LoadCounts).
  void LoadData(const GameData& data) override;
  /// Into the record's CollectiblesData, by slot (SaveCounts).
  void SaveData(GameData& data) override;

  /// Draws every counter from its count.
  void Awake() override;

  static void Reflect(engine::TypeBuilder<ResourceUIManager>& t);

 private:
  /// First row of the kind; null (with an error naming the kind and `operation`) when there is none.
  CollectibleResource* Row(ResourceType resType, const char* operation);
  const CollectibleResource* Row(ResourceType resType, const char* operation) const;
  /// The kind's counter shows `num`, abbreviated.
  void SetResourceText(ResourceType resType, int num);
  static void SetRowText(const CollectibleResource& row);
};

}  // namespace game

#pragma once
// The player's pocket: free items that touch its trigger volume fly to it and are counted on
// arrival; arrivals of one kind within 0.5 s of each other make one batch, credited to the ledger
// with one "+N" popup 0.5 s (unscaled) after the last of them. It also throws single units from
// the player to a point (the shop counter's restocking), taking each off the ledger at once.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/SmallFunction.h"
#include "engine/tween/Tween.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/PooledObjectSO.h"
#include "game/core/ResourceType.h"

namespace game {

class Collectible;

class ResourceCollector : public CachedBehaviour {
 public:
  /// Number of resource kinds (slots of spawnCollectibleText).
  static constexpr std::size_t kKinds = 9;
  /// Seconds (unscaled) from the last arrival of a kind to its batch.
  static constexpr float kBatchDelay = 0.5f;
  /// A call run when a thrown unit lands; captures up to 32 bytes are kept inline.
  using Landed = engine::SmallFunction<void(), 32>;

  /// Pending pick-ups per kind, indexed by the kind's value; non-zero only while a batch waits.
  /// Grown to all kinds at creation whatever the scene gives.
  std::vector<int> spawnCollectibleText;

  /// Counts one arrived item: the "collected" sound, one more in its kind's batch, and the
  /// batch's wait restarted. What the batch needs (popup asset, coin value) is read now, so the
  /// item may go back to its pool at once.
  void OnCollectCollectible(Collectible& collectible);
  /// Throws one unit of `resourceType` from the collector to the world point `position` and takes
  /// it off the ledger at once; `onReached` (may be empty) runs when it lands, then the unit goes
  /// back to its pool. The caller checks that the player holds the unit.
  void GiveResource(ResourceType resourceType, const engine::Vector3& position, Landed onReached = {});

  /// Credits every waiting batch now instead of at the end of its wait (before a save).
  void CreditPending();

  /// Sizes spawnCollectibleText to all kinds.
  void Awake() override;
  /// A free item (CanBeCollect) touching the volume starts its flight here.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<ResourceCollector>& t);

 private:
  /// What a waiting batch shows, taken from its last arrival.
  struct Batch {
    engine::Ref<PooledObjectSO> ui;
    std::int32_t coinValue = 1;
    engine::Tween call;
  };
  void FlushBatch(std::size_t kind);

  std::array<Batch, kKinds> _batches;
  bool _reportedNoPopup = false;
};

}  // namespace game

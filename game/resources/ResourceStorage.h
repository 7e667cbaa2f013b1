#pragma once
// A pile of one resource kind: producers (the shop's coins, helpers, the potion lab) ask for room
// and put items in; each item stands in the next slot of the `flexGrid` layout while its visual
// hops in from where it came. The player standing in the trigger volume is handed the items one
// after another, last in first out, faster and faster (0.1 s down to 0.001 s over 2 s); coins go
// into the wallet and every item into the player's collector. The fill is saved by `fileName`.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/ResourceType.h"
#include "game/persistence/GameData.h"
#include "game/persistence/IDataPersistence.h"

namespace game {

class Collectible;
class PlayerController;
class ResourceCollector;

class ResourceStorage : public CachedBehaviour, public IDataPersistence {
 public:
  /// Pause between the first two items handed out, and the pause it shrinks to, seconds.
  static constexpr float kFirstPause = 0.1f;
  static constexpr float kLastPause = 0.001f;
  /// Seconds over which the pause shrinks.
  static constexpr float kPauseShrinkSeconds = 2;
  /// Seconds between two items made by GetAllResourceAtOnce.
  static constexpr float kDeliveryPause = 0.1f;

  /// This storage's save record: `fileName` (scene-set, unique) is its key; `qty` follows the
  /// number of stored items.
  ResourceStorageData myStorageData;
  /// The kind it holds (Coin for the shop's pile).
  ResourceType storageResourceType = ResourceType::Coin;
  /// The full marker; may be null.
  engine::Ref<engine::GameObject> maxAlert;
  /// Most items it holds.
  int maxCapacity = 27;
  /// Parent of the stored items; a layout on it (GridLayout3D) places them in slots. Required
  /// (checked at load).
  engine::Ref<engine::Transform> flexGrid;

  /// Room for `count` more items. Shows the full marker when there is none and hides it when
  /// there is; only this call changes the marker.
  bool IsEnoughSpaceAvailable(int count);
  /// Takes `resource` in now (last in the list, under the grid); its first child (its visual)
  /// starts at the world point `fromPos` and hops into the slot from the next frame on. Capacity
  /// is the caller's to check.
  void GetResource(Collectible& resource, const engine::Vector3& fromPos);
  /// Routine for the caller to start on itself: makes `resourceCount` items of the storage's kind
  /// at `fromPos`, one every 0.1 s (the first at once), coins each worth `coinValue`. Ends early,
  /// quietly, when the storage goes away.
  engine::Routine GetAllResourceAtOnce(engine::Vector3 fromPos, int resourceCount, int coinValue);
  /// One step of that: one item of the storage's kind made at `fromPos` and taken in (a coin worth
  /// `coinValue`); logs once when the pool hands out none.
  void MakeItem(const engine::Vector3& fromPos, int coinValue);
  /// Items stored now.
  int StoredCount() const { return static_cast<int>(_storedResourceList.size()); }

  /// Sets the fill from the record's element of the same `fileName` (none: empty). Replaces what
  /// the storage holds, so a second load does not add to the first.
  void LoadData(const GameData& data) override;
  /// Writes `qty` into the element of the same `fileName`, appending one on the first save.
  void SaveData(GameData& data) override;

  /// Finds the scene's collector.
  void Awake() override;
  /// Reserves its room: in the pool of its kind and in its lists and grid, so filling it makes
  /// nothing new.
  void Start() override;
  /// Brings the visuals of the items taken in last frame into their slots.
  void Update() override;
  /// The player (a collider carrying a PlayerController) comes in: the hand-out chain starts.
  /// Further player colliders while the player is inside change nothing.
  void OnTriggerEnter(engine::Collider& other) override;
  /// The player's last collider leaves: the chain and its timer stop.
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<ResourceStorage>& t);

 private:
  /// An item taken in whose visual waits for the next frame to hop into its slot.
  struct Arrival {
    engine::Ref<Collectible> item;
    engine::Ref<engine::Transform> visual;
    engine::Quaternion rotation{1, 0, 0, 0};
    std::int64_t frame = 0;
  };
  engine::Routine GiveResource();
  void RemoveMeFromList(Collectible& resource);
  /// Puts a waiting visual back under its item; with `hop` it jumps into the slot.
  static void Land(Arrival& arrival, bool hop);
  void ClearStored();
  void StopHandingOut();

  std::vector<engine::Ref<Collectible>> _storedResourceList;
  engine::Ref<PlayerController> _player;
  bool _isPlayerHere = false;
  engine::Ref<ResourceCollector> _playerResourceCollector;
  float _collectTimer = kFirstPause;

  std::vector<Arrival> _arrivals;
  std::vector<Arrival> _landing;  // scratch of Update
  int _playerContacts = 0;
  engine::Tween _timerTween;
  engine::RoutineHandle _chain;
  bool _reportedNoPool = false;
};

}  // namespace game

#pragma once
// The shop counter: a small stock of each good it sells, shown as props on the counter and as
// "count/capacity" labels. While the player stands in its zone (after a 0.8 s entry timer) it
// restocks each unlocked good from the player's holdings, one unit per good every
// delayBetweenResourceCollection seconds, each unit thrown as a flying item. Customer requests
// take units out. Goods are unlocked one by one (the first at start-up); the stock is saved.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/ResourceType.h"
#include "game/persistence/GameData.h"
#include "game/persistence/IDataPersistence.h"

namespace engine {
class Collider;
class Transform;
}

namespace game {

class PlayerController;
class ResourceCollector;

class SellArea : public CachedBehaviour, public IDataPersistence {
 public:
  /// Time of the entry timer before restocking starts, seconds.
  static constexpr float kEntryTime = 0.8f;
  /// Duration of a prop's pop up or down, seconds.
  static constexpr float kPopTime = 0.5f;

  /// Pause between two restocking passes, seconds.
  float delayBetweenResourceCollection = 0.1f;
  /// The zone's entry timer (a filled image).
  engine::Ref<engine::Image> fillImage;
  /// The goods, in counter order; `fileName` is the save key.
  SellAreaResources sellableResources;

  /// One unit of the good out of stock (none at stock 0); the labels are refreshed either way.
  void GiveResource(ResourceType resType);
  /// The first good of the kind holds at least `resourceQuantity` units (false without one).
  bool IsResourceAvailable(ResourceType resType, int resourceQuantity) const;
  /// A uniformly random unlocked good; null (with an error) when none is unlocked. Valid until
  /// the goods list changes.
  const ShopResource* GetUnlockedResources() const;
  /// Unlocks the good at `index` of the list and shows its label group.
  void UnlockResource(int index);
  /// The good of that kind (first match), or null.
  const ShopResource* Good(ResourceType resType) const;
  /// True while the player stands in the zone.
  bool IsPlayerHere() const { return _isPlayerHere; }

  /// Stocks of the goods this counter and the record both have, by position; labels refreshed.
  void LoadData(const GameData& data) override;
  /// Stocks into the record's element, by position; goods the element lacks are appended.
  void SaveData(GameData& data) override;

  void Start() override;
  /// Starts the counter's restocking routine, which lives as long as the counter is enabled (a
  /// visit of the player allocates no routine of its own).
  void OnEnable() override;
  /// A visit under way ends with the routine.
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<SellArea>& t);

 private:
  /// Reserves, for each good, the units a visit can have flying to the counter at once.
  void ReserveFlights() const;
  /// The restocking routine: a pass every delayBetweenResourceCollection seconds of a visit.
  engine::Routine Restocking();
  /// One pass and the labels, then the next pass is due; the visit ends when the player has left
  /// or the collector is gone.
  void RestockStep();
  /// One restocking pass: at most one unit per good.
  void RestockPass(ResourceCollector& collector);
  void StartRestocking(engine::Ref<ResourceCollector> collector);
  void StopRestocking();
  ShopResource* Find(ResourceType resType);
  void ShowResourceOnDisplay(bool isAdding, ResourceType resType);
  void PopActive(ResourceType resType, int count);
  static void Pop(engine::Transform& obj, bool popUp);
  void SetShopUiText();
  /// Where restocked units of the good fly to: its third prop.
  engine::Vector3 Landing(const ShopResource& good) const;
  /// The player character on the collider's object, or null.
  static PlayerController* PlayerOf(const engine::Collider& other);

  bool _isPlayerHere = false;
  engine::RoutineHandle _restocking;                // the counter's routine
  engine::Ref<ResourceCollector> _restockFrom;      // the visiting player's collector
  bool _visiting = false;                           // restocking passes are running
  double _nextPass = 0;                             // game time of the next pass
  engine::Tween _entryTimer;
};

}  // namespace game

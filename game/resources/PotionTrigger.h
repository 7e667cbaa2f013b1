#pragma once
// A brewing station of the lab, one per potion colour. Standing on it (after a 0.7 s fill) opens
// the purchase panel: a slider picks how many potions, the panel shows each ingredient's cost
// (green when affordable, red when not), and the buy button pays at once and queues that many.
// The ingredients jump into the bowl; the beaker fills over `beakerFillTime` per potion; each
// finished potion jumps from the bowl into `myStorage`, waiting while the storage is full. The
// queue (`pendingAmount`) is saved by `fileName`; a potion under way at a save restarts from zero.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/ResourceType.h"
#include "game/persistence/GameData.h"
#include "game/persistence/IDataPersistence.h"

namespace game {

class ResourceStorage;

/// One ingredient of a potion's recipe.
struct ResourceForPortion {
  ResourceType resType = ResourceType::Wood;
  /// How many of it one potion takes.
  std::int32_t qty = 0;
  /// Shows the cost at the slider's value; may be null.
  engine::Ref<engine::Text> uiText;

  static void Reflect(engine::TypeBuilder<ResourceForPortion>& t);
};

class PotionTrigger : public CachedBehaviour, public IDataPersistence {
 public:
  /// Seconds of the fill before the panel opens, and of its emptying.
  static constexpr float kFillSeconds = 0.7f;
  static constexpr float kEmptySeconds = 0.3f;
  /// Seconds of the panel's and the beaker's scale in and out.
  static constexpr float kPopSeconds = 0.5f;
  /// Throw passes of a purchase and the pause after each, seconds.
  static constexpr int kThrowPasses = 5;
  static constexpr float kThrowPause = 0.07f;
  /// Seconds between two asks for room in a full storage.
  static constexpr float kRoomRetry = 0.2f;
  /// The alert of a purchase the player cannot afford: text, shown seconds, delay seconds.
  static constexpr const char* kNotEnoughText = "Not enough resource";

  /// The station's save record: `fileName` (scene-set, unique) is its key; `pendingAmount` the queue.
  PortionCockingData myPortionCockingData;
  /// Where finished potions go; its storageResourceType is the potion brewed. Required.
  engine::Ref<ResourceStorage> myStorage;
  /// Where ingredients land and potions come from; null: the station's own position.
  engine::Ref<engine::Transform> bowl;
  /// The recipe of one potion.
  std::vector<ResourceForPortion> requiredRes;
  /// Fills while the player waits for the panel; may be null.
  engine::Ref<engine::Image> fillImg;
  /// The purchase panel and the brewing indicator; may be null.
  engine::Ref<engine::GameObject> mainUi;
  engine::Ref<engine::GameObject> beakerUi;
  /// How many potions to buy, read truncated; below 1 buys nothing. Required for buying.
  engine::Ref<engine::Slider> slider;
  /// Shows the slider's value; may be null.
  engine::Ref<engine::Text> currentReqCountText;
  /// Seconds to brew one potion.
  float beakerFillTime = 30;
  /// Shows the current potion's progress, 0 to 1; may be null.
  engine::Ref<engine::Slider> beakerFillSlider;
  /// Shows the queue; may be null.
  engine::Ref<engine::Text> pendingCountText;

  /// The buy button: pays `qty` × the slider's whole value of every ingredient (coins through the
  /// wallet) and queues that many potions, or shows "Not enough resource" and pays nothing.
  void PressBuyButton();
  /// Redraws the panel's numbers and colours from the slider and the player's holdings.
  void ChangeCountText();
  /// A potion is brewing or waits for room.
  bool UnderProcess() const { return _underProcess; }
  /// The player holds `qty` × `multiplier` of every ingredient.
  bool CheckEnoughResource(int multiplier) const;

  /// The queue from the record's element of the same fileName (none: 0); a queue above 0 starts
  /// brewing its first potion from the beginning, beaker shown.
  void LoadData(const GameData& data) override;
  /// The queue into the element of the same fileName (appended the first time).
  void SaveData(GameData& data) override;

  /// Delivers a finished potion once the storage has room (asking every 0.2 s). A station off
  /// when its potion finishes delivers it when it is back on.
  void Update() override;
  /// A collider tagged "Player" arrives: the fill starts, then the panel opens.
  void OnTriggerEnter(engine::Collider& other) override;
  /// The player's last collider leaves: the fill empties and the panel closes. Brewing goes on.
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<PotionTrigger>& t);

 private:
  engine::Routine ThrowResourceInBowl();
  void ToggleBeakerUi(bool state);
  void ToggleMainUi(bool state);
  void ChangePendingCount(int count);
  void StartPotionProcess();
  void OnPotionBrewed();
  /// One ask for room; on room, the potion goes into the storage and the next one starts.
  void CheckStorageState();
  engine::Vector3 BowlPosition() const;

  bool _underProcess = false;
  // The delivery wait runs from Update rather than as a routine: no routine frame per potion,
  // and it goes on by itself when a station switched off comes back on.
  bool _awaitingRoom = false;
  double _nextRoomCheck = 0;
  bool _beakerClosing = false;
  int _playerContacts = 0;
  float _progress = 0;
  engine::Tween _progressTween;
  bool _reportedNoStorage = false;
};

}  // namespace game

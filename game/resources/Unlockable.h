#pragma once
// A pay point: a marker with a list of amounts still owed (resources, coins through the wallet),
// shown as badges. The player standing on it (after a 0.5 s fill) pays every requirement at once,
// each in a 1.5 s count-down that throws one item per step; once all is paid the marker shrinks
// away, plays its sound and haptic pulse, reports the unlock and runs its scene events, which
// open what it guards. What is owed is saved by `FileName`; one found paid at load opens at once
// (its events only, no ceremony). An optional substitute is a second pay point for the same list.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/ResourceType.h"
#include "game/persistence/GameData.h"
#include "game/persistence/IDataPersistence.h"

namespace game {

class UnlockableSubstitute;

class Unlockable : public CachedBehaviour, public IDataPersistence {
 public:
  /// Seconds of the fill before paying starts (and of its emptying on leaving).
  static constexpr float kFillSeconds = 0.5f;
  /// Seconds of one requirement's payment count-down.
  static constexpr float kPaySeconds = 1.5f;
  /// The closing shrink: its delay and its length, seconds.
  static constexpr float kShrinkDelay = 0.3f;
  static constexpr float kShrinkSeconds = 0.5f;
  /// Id shared by every unlockable's payment tweens: stopping one stops them all.
  static constexpr const char* kPaymentId = "Unlocking";

  /// A second pay point for the same requirements; may be null.
  engine::Ref<UnlockableSubstitute> unlockableSubstitute;
  /// Fills while the player waits to start paying; may be null (paying then starts at once).
  engine::Ref<engine::Image> fillImg;
  /// What is owed, one entry per kind; replaced by the saved record at load.
  UnlockRequirement _UnlockRequirement;
  /// Parent of the badges made at start; required for badges (logged once when missing).
  engine::Ref<engine::Transform> uiParent;
  /// Runs when paid off in play, after onCompulsoryEvent.
  engine::SceneEvent<> onUnlockProcessComplete;
  /// Runs when found paid off at load, after onCompulsoryEvent.
  engine::SceneEvent<> onInstantUnlock;
  /// Runs in both cases, first.
  engine::SceneEvent<> onCompulsoryEvent;

  /// Begins paying every requirement the player can pay toward; paid items fly to the world
  /// point `collectionPoint` (this marker's or the substitute's position).
  void StartProcessingRequest(const engine::Vector3& collectionPoint);
  /// Stops every unlockable's payment count-downs (the id is shared); what was paid stays paid.
  void StopProcessingRequest();

  /// Where paid items fly (world point), as the last payment set it.
  const engine::Vector3& CollectPoint() const { return _collectPoint; }
  /// The final unlock has begun (the shrink runs or has run).
  bool InUnlockProcess() const { return inUnlockProcess; }
  /// Every requirement is paid (quantity 0 or less); an empty list counts as paid.
  bool IsRequestComplete() const;

  /// Takes the record's element of the same FileName (if any) as what is owed; opens at once,
  /// without ceremony, when all is paid and the marker is active in the hierarchy.
  void LoadData(const GameData& data) override;
  /// Writes kinds and amounts owed into the element of the same FileName (appended the first time).
  void SaveData(GameData& data) override;

  /// Registers with the persistence manager, loads from its record, makes the badges.
  void Start() override;
  /// The player (a collider carrying a PlayerController) arrives: the fill starts.
  void OnTriggerEnter(engine::Collider& other) override;
  /// The player's last collider leaves: paying stops and the fill empties.
  void OnTriggerExit(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<Unlockable>& t);

 private:
  void SetUIs();
  void SetAllText();
  void UnlockProcess(std::size_t index);
  /// One step of requirement `index`'s count-down, which now shows `value`.
  void PayStep(std::size_t index, int value);
  void CheckAllRequestIsComplete();
  void FinishUnlock();
  void CollectibleSpawner(ResourceType resType);
  void InstantUnlock();

  engine::Vector3 _collectPoint{0};
  bool inUnlockProcess = false;
  int _playerContacts = 0;
  /// Per requirement: the value its count-down showed last (what the next step pays from).
  std::vector<int> _shown;
  bool _reportedNoBadges = false;
};

}  // namespace game

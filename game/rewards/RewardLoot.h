#pragma once
// The level's closing reward: a trigger volume with a heap of coin objects. The player walking in
// loses control, the coins fly one by one to the player with a run of pick-up sounds, the level's
// coin reward is paid into the wallet with a floating counter, and half a second later the level
// is won. Pays once per scene, whatever enters it afterwards.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/PooledObjectSO.h"

namespace engine {
class Collider;
}

namespace game {

class RewardLoot : public CachedBehaviour {
 public:
  /// From the player's entry to the loss of control and the coins' launch.
  static constexpr float kEntryDelay = 0.2f;
  /// Flight of one coin to the player, and the pause between two launches.
  static constexpr float kCoinFlightSeconds = 0.2f;
  static constexpr float kCoinInterval = 0.01f;
  /// From the last launch to the payment, and from the payment to the victory.
  static constexpr float kPayDelay = 0.5f;
  static constexpr float kWinDelay = 0.5f;
  /// The pick-up sound plays this many times, this far apart, from the reward's start.
  static constexpr int kSoundCount = 10;
  static constexpr float kSoundInterval = 0.1f;

  // Scene settings.
  /// The floating coin counter, taken from the by-asset pool at the payment; may be null (logged).
  engine::Ref<PooledObjectSO> coinUi;
  /// The heap's coin objects; they fly last to first and end detached and inactive.
  std::vector<engine::Ref<engine::Transform>> rewardCoinObjs;
  /// Coin reward per level index (entry i for LevelController::LevelIndex() == i).
  std::vector<int> lootAmountPerLevel;

  /// Sets the reward to the current level's entry. An index past the list's end takes the last
  /// entry and logs a warning; an empty list gives 0 coins and logs an error. Bound in the scene.
  void SetRewardForCurrentLevel();
  /// The reward that will be paid (0 until SetRewardForCurrentLevel).
  int rewardCoins() const { return _rewardCoins; }
  /// True from the first player entry on: later entries pay nothing.
  bool claimed() const { return _claimed; }

  /// The first collider tagged "Player" to enter starts the reward; anything else is ignored.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<RewardLoot>& t);

 private:
  engine::Routine Enter(engine::Ref<engine::Transform> entering, engine::Vector3 entryPoint);
  engine::Routine GetReward(engine::Vector3 target);
  engine::Routine PlayPickUpSounds();
  void Pay();
  void Win();

  int _rewardCoins = 0;
  bool _claimed = false;
};

}  // namespace game

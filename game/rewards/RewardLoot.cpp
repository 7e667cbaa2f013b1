/*
 * Runs the closing reward as a chain of timed routines. SetRewardForCurrentLevel sets the amount;
 * the trigger then claims the reward and starts Enter, which takes control from the player and
 * starts GetReward, which launches the coins, pays and wins. The amount has to be set before the
 * payment, otherwise 0 coins are paid. `_claimed` is never reset here, so one instance runs the
 * chain once.
 */
#include "game/rewards/RewardLoot.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/Manager.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundConstants.h"
#include "game/core/Tags.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/player/PlayerController.h"
#include "game/resources/CollectibleUI.h"
#include "game/rewards/CoinManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<RewardLoot>("RewardLoot");
}

void RewardLoot::SetRewardForCurrentLevel() {
  const int level = LevelController::LevelIndex();
  if (lootAmountPerLevel.empty()) {
    _rewardCoins = 0;
    engine::Debug::LogError(fmt::format("RewardLoot '{}': lootAmountPerLevel is empty; the reward is 0 coins",
                                        transform().GetPath()));
    return;
  }
  const int last = static_cast<int>(lootAmountPerLevel.size()) - 1;
  if (level > last || level < 0) {
    // An index out of range takes the nearest end: with five entries, index 7 uses entry 4 and
    // index -1 uses entry 0.
    const int used = level < 0 ? 0 : last;
    engine::Debug::LogWarning(fmt::format("RewardLoot '{}': lootAmountPerLevel has no entry for level index {}; entry {} is used",
                                          transform().GetPath(), level, used));
    _rewardCoins = lootAmountPerLevel[static_cast<std::size_t>(used)];
    return;
  }
  _rewardCoins = lootAmountPerLevel[static_cast<std::size_t>(level)];
}

void RewardLoot::OnTriggerEnter(engine::Collider& other) {
  if (_claimed || !other.gameObject().CompareTag(Tags::PLAYER)) return;
  // The first entry claims the reward at once: the player's other colliders, or the player
  // stepping out and in again during the short delay, must not pay it a second time.
  _claimed = true;
  engine::Transform& entering = other.transform();
  StartCoroutine(Enter(engine::Ref<engine::Transform>(&entering), entering.position()));
}

engine::Routine RewardLoot::Enter(engine::Ref<engine::Transform> entering, engine::Vector3 entryPoint) {
  co_await engine::WaitForSeconds{kEntryDelay};
  if (PlayerController* player = Manager::PlayerController()) player->CanControl = false;
  // Where the collider is now; where it entered if it has gone meanwhile.
  const engine::Transform* now = entering.Get();
  // The target is fixed from here on: the coins fly to this point and do not follow a collider
  // that still moves.
  StartCoroutine(GetReward(now ? now->position() : entryPoint));
}

engine::Routine RewardLoot::PlayPickUpSounds() {
  for (int i = 0; i < kSoundCount; ++i) {
    if (i > 0) co_await engine::WaitForSeconds{kSoundInterval};
    if (AudioManager* audio = Manager::AudioManager()) audio->Play(SoundConstants::Clip_Collected);
  }
}

engine::Routine RewardLoot::GetReward(engine::Vector3 target) {
  // Started as its own routine, so the sounds run beside the coin launches instead of delaying
  // them.
  StartCoroutine(PlayPickUpSounds());
  // Testing before decrementing lets the unsigned index reach 0 without wrapping: three coins go
  // 2, 1, 0, and an empty heap skips the loop.
  for (std::size_t i = rewardCoinObjs.size(); i-- > 0;) {
    if (engine::Transform* coin = rewardCoinObjs[i].Get()) {
      // Detached first, so a later change to the heap no longer moves or hides the flying coin.
      coin->SetParent(nullptr, true);
      engine::GameObject* coinObject = &coin->gameObject();
      // The move ends with its transform, so the object is alive when it completes.
      engine::Tweens::Move(coin, target, kCoinFlightSeconds).OnComplete([coinObject] { coinObject->SetActive(false); });
    }
    co_await engine::WaitForSeconds{kCoinInterval};
  }
  // Longer than the 0.2 s flight, so the last coin has arrived before the payment. With 20 coins
  // the payment comes about 0.7 s after the first launch and the victory about 1.2 s after it.
  co_await engine::WaitForSeconds{kPayDelay};
  Pay();
  co_await engine::WaitForSeconds{kWinDelay};
  Win();
}

void RewardLoot::Pay() {
  // The wallet is paid first and apart from the counter, so a missing counter costs only the
  // display, not the coins.
  if (CoinManager* wallet = Manager::CoinManager())
    wallet->AddCoinsWithCounter(_rewardCoins);
  else
    engine::Debug::LogError(fmt::format("RewardLoot '{}': no CoinManager in the registry; {} coins not paid",
                                        transform().GetPath(), _rewardCoins));
  PoolManager* pool = Manager::PoolManager();
  const PooledObjectSO* asset = coinUi.Get();
  // A null pool, a null asset and a pooled object of another type all end as a null counter; the
  // && also keeps `*asset` from being evaluated on null.
  auto* counter = pool && asset ? dynamic_cast<CollectibleUI*>(pool->GetFromPool(*asset)) : nullptr;
  if (counter) {
    counter->SpawnUI(ResourceType::Coin, _rewardCoins);
    return;
  }
  const char* missing = !asset ? "coinUi is not set" : !pool ? "there is no PoolManager" : "coinUi's pool gives no CollectibleUI";
  engine::Debug::LogError(fmt::format("RewardLoot '{}': no floating coin counter ({})", transform().GetPath(), missing));
}

void RewardLoot::Win() {
  if (GameController* game = Manager::GameController())
    game->Result(true);
  else
    engine::Debug::LogError(fmt::format("RewardLoot '{}': no GameController in the registry; the level is not won",
                                        transform().GetPath()));
}

void RewardLoot::Reflect(engine::TypeBuilder<RewardLoot>& t) {
  t.Base<CachedBehaviour>()
      .Field("coinUi", &RewardLoot::coinUi)
      .Field("rewardCoinObjs", &RewardLoot::rewardCoinObjs)
      .Field("lootAmountPerLevel", &RewardLoot::lootAmountPerLevel)
      .RuntimeField("_rewardCoins", &RewardLoot::_rewardCoins)
      .RuntimeField("_claimed", &RewardLoot::_claimed)
      .Method("SetRewardForCurrentLevel", &RewardLoot::SetRewardForCurrentLevel);
}

}  // namespace game

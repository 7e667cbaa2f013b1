/*
 * Keeps the coin balance in memory, stores it in PlayerPrefs on each change and shows it as text.
 * The balance takes its final value at once; counters and flying icons only catch up on screen, so
 * an interrupted animation cannot change what is owned. The victory payout takes its timing from
 * the coin animator, while SpawnMoney is display and sound only and leaves the balance alone.
 */
#include "game/rewards/CoinManager.h"

#include <limits>

#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/Helper.h"
#include "game/core/Manager.h"
#include "game/core/PrefabManager.h"
#include "game/core/PreferenceKey.h"
#include "game/core/SoundConstants.h"
#include "game/rewards/CoinAnimator.h"

namespace game {
namespace {

// The balance after adding `amount`, held inside the 32-bit range instead of wrapping.
std::int32_t SaturatingAdd(std::int32_t balance, std::int32_t amount) {
  // Added in 64 bits, because overflow of a signed 32-bit sum is undefined: 2147483000 + 1000
  // gives 2147484000, which is cut to 2147483647. A negative amount lowers the balance and is not
  // stopped at 0.
  const long long sum = static_cast<long long>(balance) + amount;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// Balances below this count up digit by digit; from here on they are shown abbreviated at once.
constexpr std::int32_t kCountingLimit = 1000;
constexpr float kCounterSeconds = 0.5f;
constexpr float kVictoryTextDelay = 0.2f;
constexpr float kVictoryBalanceSeconds = 1.0f;
constexpr float kMoneyFlightSeconds = 1.0f;

// Returns void so that a void method can log and leave in one statement, as SpawnMoney does.
void MissingReference(const char* operation, const char* field) {
  engine::Debug::LogError(fmt::format("CoinManager.{}: '{}' is not set in the scene; skipped.", operation, field));
}

}  // namespace

void CoinManager::Awake() {
  _instance = this;
  // A player without a stored balance gets the starting amount, which is not written back until
  // the first change.
  coins = engine::PlayerPrefs::GetInt(PreferenceKey::Coins, kStartingCoins);
  SetMoneyText();
}

void CoinManager::SetMoneyText() {
  if (engine::Text* text = coinsText.Get()) text->text = Helper::Abbreviate(coins);
  else MissingReference("SetMoneyText", "coinsText");
}

void CoinManager::SaveMoney() { engine::PlayerPrefs::SetInt(PreferenceKey::Coins, coins); }

void CoinManager::AddMoney() {
  coins = SaturatingAdd(coins, kAddMoneyAmount);
  SaveMoney();
  SetMoneyText();
}

void CoinManager::AddCustomMoney(std::int32_t amount) {
  // Replaces the balance rather than adding to it: with 500 coins, a call with 200 leaves 200.
  coins = amount;
  SetMoneyText();
  SaveMoney();
}

void CoinManager::AddCoinsWithCounter(const std::int32_t& amount) {
  const std::int32_t before = coins;
  coins = SaturatingAdd(coins, amount);
  // The balance before the addition decides: 950 + 100 counts up from 950 to 1050, while 1000 +
  // 100 is shown abbreviated at once.
  if (before < kCountingLimit) {
    if (engine::Text* text = coinsText.Get()) engine::GraphicTweens::Counter(text, before, coins, kCounterSeconds);
    else MissingReference("AddCoinsWithCounter", "coinsText");
  } else {
    SetMoneyText();
  }
  SaveMoney();
}

void CoinManager::AddCoinsOnVictory() {
  // Kept as the start value of the balance counter, since `coins` already holds the new total when
  // that counter is made.
  const std::int32_t before = coins;
  coins = SaturatingAdd(coins, kVictoryPayout);
  SaveMoney();  // stored at once: leaving the scene before the counters end loses nothing

  CoinAnimator* animator = CoinAnimator::Instance();
  if (!animator) {
    engine::Debug::LogError("CoinManager.AddCoinsOnVictory: no coin animator; the payout is stored without its animation.");
    SetMoneyText();
    return;
  }
  // The earned amount counts up for as long as coins are being spawned; with the animator's
  // defaults that is from 0.2 s to 2.2 s.
  if (engine::Text* earned = earnedCoinsText.Get())
    engine::GraphicTweens::Counter(earned, 0, kVictoryPayout, animator->SpawnTimeDelay()).SetDelay(kVictoryTextDelay);
  else MissingReference("AddCoinsOnVictory", "earnedCoinsText");
  animator->AnimateCoins();
  // Waits for the coins to land, by the Crowd timing: with the defaults, it starts at 3.2 + 0.2 =
  // 3.4 s and ends at 4.4 s.
  if (engine::Text* text = coinsText.Get())
    engine::GraphicTweens::Counter(text, before, coins, kVictoryBalanceSeconds).SetDelay(animator->Delay() + kVictoryTextDelay);
  else MissingReference("AddCoinsOnVictory", "coinsText");
}

void CoinManager::SpawnMoney(const engine::Vector3& worldPosition) {
  // The sound plays even if a missing reference then prevents the icon.
  if (game::AudioManager* audio = Manager::AudioManager()) audio->Play(SoundConstants::Clip_Money);
  PrefabManager* prefabs = PrefabManager::Instance();
  engine::Transform* templ = prefabs ? prefabs->moneyUi.Get() : nullptr;
  // All references are checked before the icon is created, so none is left on the canvas without a
  // flight to remove it.
  if (!templ) return MissingReference("SpawnMoney", "PrefabManager.moneyUi");
  engine::Transform* parent = canvasUi.Get();
  if (!parent) return MissingReference("SpawnMoney", "canvasUi");
  engine::Transform* target = destination.Get();
  if (!target) return MissingReference("SpawnMoney", "destination");
  engine::Camera* camera = Helper::Camera();
  if (!camera) {
    engine::Debug::LogError("CoinManager.SpawnMoney: no main camera; skipped.");
    return;
  }

  engine::GameObject* icon = engine::Instantiate(templ->gameObject(), parent);
  engine::Vector3 screen = camera->WorldToScreenPoint(worldPosition);
  // The projection puts the distance from the camera in z, which has no meaning for a canvas
  // position.
  screen.z = 0;
  icon->transform().SetPosition(screen);
  // The icon can go away with its canvas during the one-second flight, so the callback keeps a Ref
  // and not a raw pointer.
  engine::Ref<engine::GameObject> flying(icon);
  engine::Tweens::Move(&icon->transform(), target->position(), kMoneyFlightSeconds)
      .SetEase(engine::Ease::InBack)
      .OnComplete([flying] { engine::Destroy(flying.Get()); });
}

// Scene events find these methods by string, so renaming an entry breaks them.
// "AddCoinsWithCounter" leads to AddCoinsWithCounterValue, not to the method of the same name that
// takes a reference.
void CoinManager::Reflect(engine::TypeBuilder<CoinManager>& t) {
  t.Base<engine::Behaviour>()
      .Field("coinsText", &CoinManager::coinsText)
      .Field("earnedCoinsText", &CoinManager::earnedCoinsText)
      .Field("destination", &CoinManager::destination)
      .Field("canvasUi", &CoinManager::canvasUi)
      .RuntimeField("coins", &CoinManager::coins)
      .Method("SetMoneyText", &CoinManager::SetMoneyText)
      .Method("AddMoney", &CoinManager::AddMoney)
      .Method("AddCustomMoney", &CoinManager::AddCustomMoney)
      .Method("AddCoinsWithCounter", &CoinManager::AddCoinsWithCounterValue)
      .Method("AddCoinsOnVictory", &CoinManager::AddCoinsOnVictory)
      .Method("SpawnMoney", &CoinManager::SpawnMoney);
}

namespace {
const bool kRegistered = engine::RegisterType<CoinManager>("CoinManager");
}

}  // namespace game

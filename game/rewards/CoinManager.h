#pragma once
// The player's coin balance: one integer kept under the preference key "Coins" (default 50),
// written after every change, shown abbreviated in `coinsText`, with counting texts for
// additions. The ledger forwards the coin kind here (reads `coins`, sets through AddCustomMoney).
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class CoinManager : public engine::Behaviour {
 public:
  /// Payout of AddCoinsOnVictory and amount of AddMoney.
  static constexpr std::int32_t kVictoryPayout = 500;
  static constexpr std::int32_t kAddMoneyAmount = 5000;
  /// Balance of a first start (no "Coins" key).
  static constexpr std::int32_t kStartingCoins = 50;

  /// The live wallet (the last one created); null before any or once it is gone.
  static CoinManager* Instance() { return _instance.Get(); }

  // Scene settings. Each may be null: the operation that needs it logs an error naming it.
  engine::Ref<engine::Text> coinsText;        ///< the balance display
  engine::Ref<engine::Text> earnedCoinsText;  ///< coins earned by the victory payout
  engine::Ref<engine::Transform> destination; ///< UI point a spawned money icon flies to
  engine::Ref<engine::Transform> canvasUi;    ///< UI parent of spawned money icons

  /// The balance. Additions saturate at the 32-bit limits instead of wrapping.
  std::int32_t coins = 0;

  /// Publishes Instance, reads "Coins" (default 50) and shows it.
  void Awake() override;

  /// Shows the balance abbreviated (Helper::Abbreviate: 999, 1.5k, 2M).
  void SetMoneyText();
  /// Adds 5000, stores, shows.
  void AddMoney();
  /// Sets the balance to `amount` (despite the name), shows, stores. The ledger's coin payments.
  void AddCustomMoney(std::int32_t amount);
  /// Adds `amount` (left unchanged) and stores at once. From a balance below 1000 `coinsText`
  /// counts from the old to the new balance over 0.5 s in plain digits; otherwise it shows the
  /// abbreviated new balance at once.
  void AddCoinsWithCounter(const std::int32_t& amount);
  /// Pays 500 coins and stores them at once; `earnedCoinsText` counts 0 → 500 from 0.2 s, the
  /// coin animator flies its coins, and `coinsText` counts to the new balance over 1 s once
  /// the last coin has arrived (CoinAnimator::Delay() + 0.2 s).
  void AddCoinsOnVictory();
  /// A money icon (PrefabManager's `moneyUi`) flies from the screen point of `worldPosition` to
  /// `destination` over 1 s (ease InBack) and is destroyed there; the balance is unchanged.
  void SpawnMoney(const engine::Vector3& worldPosition);

  static void Reflect(engine::TypeBuilder<CoinManager>& t);

 private:
  void SaveMoney();
  void AddCoinsWithCounterValue(std::int32_t amount) { AddCoinsWithCounter(amount); }

  static inline engine::Ref<CoinManager> _instance;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_instance);
};

}  // namespace game

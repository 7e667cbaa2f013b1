#pragma once
// What the autopilot sees of the camp at one moment, gathered the way a player sees it: where
// things stand, the HUD's counters, the pay points' badges, the counter's "count/capacity"
// labels, the piles in the storages, whether a source stands whole or cut down, the station
// panels and the result panels. Nothing here changes the game.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/core/ResourceType.h"

namespace engine {
class Health;
class TypeInfo;
}  // namespace engine

namespace game {
class DefeatPanel;
class PlayerController;
class PotionTrigger;
class ResourceProvider;
class ResourceStorage;
class SellArea;
class Unlockable;
class VictoryPanel;
}  // namespace game

namespace app::autopilot {

/// Kinds by their value (game::ResourceType 0..8).
inline constexpr int kKinds = 9;
using Holdings = std::array<int, kKinds>;

inline int Index(game::ResourceType kind) { return static_cast<int>(kind); }

struct Amount {
  game::ResourceType kind = game::ResourceType::Wood;
  int count = 0;
};

/// A tree or a plant; `ready` when it stands whole enough to be harvested (not cut down).
struct SourceView {
  engine::ObjectId id;
  engine::Vector3 position{0};
  game::ResourceType kind = game::ResourceType::Wood;
  bool ready = false;
};

/// A pay point with what its badges still show owed (zeros left out).
struct PayPointView {
  engine::ObjectId id;
  std::string name;
  engine::Vector3 position{0};
  std::vector<Amount> owed;
  /// Paid off: it is shrinking away.
  bool closing = false;
  /// Sum of the owed amounts (coins and items alike): how dear it is.
  int total() const;
};

/// A pile of items the player can pick up by standing in it.
struct StorageView {
  engine::ObjectId id;
  engine::Vector3 position{0};
  game::ResourceType kind = game::ResourceType::Coin;
  int stored = 0;
  int capacity = 0;
};

/// One unlocked good of the counter, as its label shows it.
struct GoodView {
  game::ResourceType kind = game::ResourceType::Wood;
  int count = 0;
  int capacity = 0;
};

/// The shop counter: where to stand, and its unlocked goods.
struct CounterView {
  engine::ObjectId id;
  engine::Vector3 position{0};
  std::vector<GoodView> goods;
};

/// A potion station of the lab.
struct StationView {
  engine::ObjectId id;
  engine::Vector3 position{0};
  /// The potion it brews (its storage's kind).
  game::ResourceType potion = game::ResourceType::BluePotion;
  /// One potion's ingredients, as its panel lists them.
  std::vector<Amount> recipe;
  /// Potions queued (its beaker's count), and the room left in its storage.
  int pending = 0;
  int room = 0;
  /// The purchase panel is open: `buyButton` can be tapped.
  engine::ObjectId buyButton;
};

/// Something to walk into (the level's reward loot once it shows).
struct SpotView {
  engine::ObjectId id;
  engine::Vector3 position{0};
};

struct Sight {
  double time = 0;
  bool hasPlayer = false;
  engine::ObjectId player;
  engine::Vector3 playerPosition{0};
  /// The player steers the character (off while the game moves it, e.g. into the battle).
  bool playerControl = false;
  /// The HUD's counters, coins included.
  Holdings holdings{};
  std::vector<SourceView> sources;
  std::vector<PayPointView> payPoints;
  std::vector<StorageView> storages;
  std::vector<CounterView> counters;
  std::vector<StationView> stations;
  std::vector<SpotView> rewards;
  /// The gate that starts the battle, while the battle has not started.
  std::vector<SpotView> battleGates;
  /// The battle is on (the player has been taken to the battle area).
  bool inBattle = false;
  /// A living enemy (a snake, a soldier of the other side) stands within the player's reach.
  bool enemyNear = false;
  /// In the battle: where the nearest living enemy stands (`enemySeen`), and how long the
  /// battle has gone on (seconds since it was first seen on).
  bool enemySeen = false;
  engine::Vector3 nearestEnemy{0};
  double battleSeconds = 0;
  /// The continue button of a result panel, once it shows; empty otherwise.
  engine::ObjectId continueButton;
  /// The game's result has been decided.
  bool gameOver = false;

  int Has(game::ResourceType kind) const { return holdings[static_cast<std::size_t>(Index(kind))]; }
};

/// Looks at the current scene. What it looks at (the sources, pay points, piles, counters,
/// stations, panels, reward and gate, and the bodies with health among which enemies stand) is
/// gathered once per scene, inactive ones too (zones open later); each look then examines only
/// the objects created since the last one (the world lists objects in creation order), so a
/// soldier of a new wave or anything spawned is seen at the next look. Components added later to
/// an object already examined are not seen (none of the types looked at are added that way).
class Perception {
 public:
  Sight Look();

  /// Objects examined since the scene was gathered (a figure for tests: it grows by what was
  /// created, not by the world's size).
  std::size_t examined() const { return _examined; }

 private:
  void Gather();
  void GatherNew();
  void Examine(engine::GameObject& go);
  void RememberTail();
  bool NearestEnemy(const game::PlayerController& player, engine::Vector3& at, float& distance);
  void LookAtEnemies(Sight& sight, const game::PlayerController& player);

  /// Newest objects of the world at the last look, newest first: the first still alive marks
  /// where the objects created since begin.
  static constexpr std::size_t kTail = 16;
  std::vector<engine::ObjectId> _tail;
  std::size_t _examined = 0;
  const engine::TypeInfo* _rewardType = nullptr;
  const engine::TypeInfo* _gateType = nullptr;

  engine::ObjectId _scene;  // the game controller of the scene gathered
  bool _gathered = false;
  double _battleSince = -1;  // game time the battle was first seen on; negative: not on
  std::vector<engine::Ref<game::ResourceProvider>> _sources;
  std::vector<engine::Ref<game::Unlockable>> _payPoints;
  std::vector<engine::Ref<game::ResourceStorage>> _storages;
  std::vector<engine::Ref<game::SellArea>> _counters;
  std::vector<engine::Ref<game::PotionTrigger>> _stations;
  std::vector<engine::Ref<game::VictoryPanel>> _victories;
  std::vector<engine::Ref<game::DefeatPanel>> _defeats;
  std::vector<engine::Ref<engine::GameObject>> _rewards;
  std::vector<engine::Ref<engine::GameObject>> _gates;
  /// Each object's first Health, in creation order (dead refs dropped as they are met).
  std::vector<engine::Ref<engine::Health>> _bodies;
};

/// The battle is on (the registry's battle controller says so; false in a build without battles).
bool BattleStarted();

/// A HUD number back from its abbreviated text ("950", "1.2k", "3M"); 0 for anything else.
int ReadCounter(const std::string& text);

}  // namespace app::autopilot

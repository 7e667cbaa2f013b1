#pragma once
// The game controller runs one play of the level from scene load to result: it shows and reports
// the play number, decides the result once, opens the victory or defeat panel, counts wins,
// asks for a store review after the first, keeps the firefly spots filled every 30 s, spawns the
// snakes, and supplies the pulse type of the shared haptic pulse.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/packages/Haptics.h"
#include "engine/platform/StoreReview.h"
#include "engine/reflect/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/combat/SnakeArea.h"
#include "game/core/events/GameEvents.h"

namespace game {

class Snake;

/// One firefly spot (plain record set in the scene).
struct FireFlyAreas {
  /// The spot, and the parent of the swarm placed there.
  engine::Ref<engine::Transform> target;
  /// A swarm waits at the spot.
  bool isFull = false;

  static void Reflect(engine::TypeBuilder<FireFlyAreas>& t);
};

class GameController : public engine::Behaviour {
 public:
  /// Seconds between firefly refills and from a snake's death sequence to its successor.
  static constexpr float kFireFlyRefill = 30;
  static constexpr float kSnakeRespawn = 180;

  /// Raised at creation, while IsGameOver still tells the previous scene's result; may be null.
  engine::Ref<VoidEvent> onLoad;
  /// Raised once with the result (true: victory); may be null.
  engine::Ref<BoolEvent> onResult;
  /// Shows "LEVEL n"; may be null.
  engine::Ref<engine::Text> levelText;
  /// Disabled during play; each carries its panel (VictoryPanel, DefeatPanel).
  engine::Ref<engine::Canvas> victoryPanel;
  engine::Ref<engine::Canvas> gameOverPanel;
  /// The pulse given by Vibrate (scene setting).
  engine::HapticPulse hapticType = engine::HapticPulse::Selection;
  // The snake spawner.
  engine::Ref<Snake> snakePrefab;
  /// Every patrol area of the level, handed whole to each new snake.
  std::vector<SnakeArea> allSnakeAreas;
  engine::Ref<engine::Transform> snakeParent;
  /// The firefly spots.
  std::vector<FireFlyAreas> fireFlySpawnAreas;

  /// One haptic pulse of the type taken at creation; before any controller existed, of the
  /// package's first type. Whether it is felt is the package's global switch.
  static void Vibrate();
  /// The result has been decided since the last controller's creation.
  static bool IsGameOver() { return _isGameOver; }
  /// Number of the current play (wins + 1), stored under "GamePlayCount".
  static int GamePlayCount() { return _gamePlayCount; }

  /// Play count, label, load channel, then the game is on.
  void Awake() override;
  /// Reports the level start and spawns the first snake.
  void Start() override;

  /// Decides the level's result; only the first call per scene load counts.
  void Result(bool isWin);
  /// Reports the level start to analytics.
  void StartGame();
  /// Creates a snake under snakeParent on a random point of a random area.
  void SpawnSnake();
  /// Spawns a snake 180 s from now (a call owned by this controller, gone with its scene).
  void StartCounterForNewSnake();
  /// Fills the empty firefly spots, then again every 30 s (each call starts one more chain).
  void UnlockFireFlies();
  /// Asks the store for a review ticket and, when granted, launches the review flow.
  void RequestReviewNow();

  static void Reflect(engine::TypeBuilder<GameController>& t);

 private:
  void Victory();
  void Defeat();
  engine::Routine RequestReview();

  std::unique_ptr<engine::ReviewManager> _reviewManager;
  engine::ReviewTicket _playReviewInfo;
  bool _reportedNoAreas = false;

  static inline engine::HapticPulse _hapticType = engine::HapticPulse::Selection;
  static inline bool _isGameOver = false;
  static inline int _gamePlayCount = 1;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_hapticType, _isGameOver, _gamePlayCount);
};

}  // namespace game

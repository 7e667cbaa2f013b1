/*
 * Runs a play from load to result: Awake restores the play number and clears the result flag,
 * Start logs the level and spawns a snake, and the first Result call leads to Victory or Defeat.
 * Only Victory moves the play number on; after the first win it also starts the review coroutine,
 * which waits for two store operations in turn. Each snake request schedules one spawn, while a
 * completed firefly pass schedules the next pass. The play number, result flag and pulse type are
 * static, so they outlive one controller and serve callers that hold none.
 */
#include "game/flow/GameController.h"

#include <fmt/format.h>

#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/combat/Snake.h"
#include "game/core/PreferenceKey.h"
#include "game/resources/FireFlies.h"
#include "game/resources/ResourceUIManager.h"
#include "game/rewards/DefeatPanel.h"
#include "game/rewards/ItemManager.h"
#include "game/rewards/VictoryPanel.h"
#include "game/services/TavrelAnalytics.h"

namespace game {

void FireFlyAreas::Reflect(engine::TypeBuilder<FireFlyAreas>& t) {
  t.Field("target", &FireFlyAreas::target).Field("isFull", &FireFlyAreas::isFull);
}

void GameController::Vibrate() { engine::Haptics::Pulse(_hapticType); }

void GameController::Awake() {
  // With nothing stored the count is 1, so a first play is labelled "LEVEL 1".
  _gamePlayCount = engine::PlayerPrefs::GetInt(PreferenceKey::GamePlayCount, 1);
  if (engine::Text* label = levelText.Get()) label->text = fmt::format("LEVEL {}", _gamePlayCount);
  // Raised before the reset, so its listeners still read the previous scene's result.
  if (VoidEvent* loaded = onLoad.Get()) loaded->Raise();
  // The flag is static and keeps its value across scene loads; without this reset, Result would
  // return at once in the next play.
  _isGameOver = false;
  // Copied to the static because Vibrate has no instance to read the scene setting from.
  _hapticType = hapticType;
}

void GameController::Start() {
  // Reports the play number, so it depends on Awake having read it.
  StartGame();
  SpawnSnake();
}

void GameController::StartGame() {
  if (TavrelAnalytics* analytics = TavrelAnalytics::Instance()) analytics->LogLevelStartedEvent(_gamePlayCount);
}

void GameController::Result(bool isWin) {
  if (_isGameOver) return;
  // Set before the channel is raised: a listener that calls Result again is stopped by the check
  // above, and listeners already see IsGameOver as true.
  _isGameOver = true;
  if (BoolEvent* result = onResult.Get()) result->Raise(isWin);
  if (isWin)
    Victory();
  else
    Defeat();
}

void GameController::Victory() {
  // Logged before the increment, so the event carries the number of the play just won: winning
  // play 1 logs 1 and stores 2.
  if (TavrelAnalytics* analytics = TavrelAnalytics::Instance()) analytics->LogLevelCompleteEvent(_gamePlayCount);
  ++_gamePlayCount;
  engine::PlayerPrefs::SetInt(PreferenceKey::GamePlayCount, _gamePlayCount);
  if (engine::Canvas* canvas = victoryPanel.Get()) {
    canvas->SetEnabled(true);
    if (auto* panel = canvas->GetComponent<VictoryPanel>()) panel->ShowPanel();
  } else {
    engine::Debug::LogError("GameController: no victoryPanel; the victory screen is not shown");
  }
  // Runs whether or not the victory panel was found.
  if (ItemManager* items = ItemManager::Instance()) items->UnlockItem();
  // The count starts at 1 and has just been raised, so 2 means the first win.
  if (_gamePlayCount == 2) RequestReviewNow();
}

void GameController::Defeat() {
  if (engine::Canvas* canvas = gameOverPanel.Get()) {
    canvas->SetEnabled(true);
    if (auto* panel = canvas->GetComponent<DefeatPanel>()) panel->ShowPanel();
  } else {
    engine::Debug::LogError("GameController: no gameOverPanel; the defeat screen is not shown");
  }
  // The count is left alone after a defeat, so the next load shows the same number again.
  if (TavrelAnalytics* analytics = TavrelAnalytics::Instance()) analytics->LogLevelFailedEvent(_gamePlayCount);
}

void GameController::RequestReviewNow() { StartCoroutine(RequestReview()); }

engine::Routine GameController::RequestReview() {
  _reviewManager = std::make_unique<engine::ReviewManager>();
  // The waits read the operations through plain pointers; the frame's locals keep them alive.
  const std::shared_ptr<const engine::ReviewOperation> request = _reviewManager->RequestReviewFlow();
  const engine::ReviewOperation* asked = request.get();
  co_await engine::WaitUntil{[asked] { return asked->isDone(); }};
  // A refused request ends the coroutine here, before any review flow is launched.
  if (request->error() != engine::ReviewError::NoError) co_return;
  _playReviewInfo = request->ticket();
  const std::shared_ptr<const engine::ReviewOperation> flow = _reviewManager->LaunchReviewFlow(_playReviewInfo);
  const engine::ReviewOperation* launched = flow.get();
  co_await engine::WaitUntil{[launched] { return launched->isDone(); }};
  _playReviewInfo = {};
}

void GameController::SpawnSnake() {
  Snake* prefab = snakePrefab.Get();
  if (!prefab) {
    engine::Debug::LogError("GameController: no snakePrefab; no snake is spawned");
    return;
  }
  // Only areas with points can take a snake.
  std::vector<const SnakeArea*> usable;
  // The pointers refer to elements of allSnakeAreas, so that list must not change while they are
  // in use.
  for (const SnakeArea& area : allSnakeAreas)
    if (area.HasPoints()) usable.push_back(&area);
  if (usable.empty()) {
    // Logged once per controller, since later respawn calls can arrive here again.
    if (!_reportedNoAreas) engine::Debug::LogError("GameController: no snake area with points; no snake is spawned");
    _reportedNoAreas = true;
    return;
  }
  // Relies on Range leaving out its upper bound: three usable areas give Range(0, 3) and indexes 0
  // to 2. The area is drawn before the point, so it counts as one entry however many points it
  // has.
  const SnakeArea& area = *usable[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(usable.size())))];
  // Unset points are dropped first, so the draw below cannot pick a null one.
  std::vector<const engine::Transform*> points;
  for (const auto& p : area.points)
    if (p.Get()) points.push_back(p.Get());
  const engine::Transform* point = points[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
  Snake* snake = engine::Instantiate(*prefab, snakeParent.Get());
  if (!snake) return;
  snake->transform().SetPosition(point->position());
  snake->allAreas = allSnakeAreas;
}

void GameController::StartCounterForNewSnake() {
  // The lambda holds a plain this, so the call must not outlive the controller; SetTarget ties the
  // two together.
  engine::Tweens::DelayedCall(kSnakeRespawn, [this] { SpawnSnake(); }).SetTarget(this);
}

void GameController::UnlockFireFlies() {
  for (std::size_t i = 0; i < fireFlySpawnAreas.size(); ++i) {
    FireFlyAreas& spot = fireFlySpawnAreas[i];
    if (spot.isFull) continue;
    engine::Transform* target = spot.target.Get();
    if (!target) continue;
    // Marked full before the spawn and cleared again if no swarm comes, or later when the swarm is
    // collected.
    spot.isFull = true;
    Collectible* made = ResourceUIManager::SpawnCollectibleAt(target->position(), ResourceType::FireFlies);
    // A dynamic_cast of null gives null, so an empty result and a collectible of another type take
    // the same path. That path returns before the DelayedCall below: this refill chain ends and
    // the remaining spots are not tried.
    auto* swarm = dynamic_cast<FireFlies*>(made);
    if (!swarm) {
      // Whatever came instead goes back, and the spot waits for the next call.
      if (made) made->Release();
      spot.isFull = false;
      engine::Debug::LogError("GameController: the firefly pool gave no firefly swarm; the firefly refill stops");
      return;
    }
    swarm->transform().SetParent(target);
    if (engine::Collider* collider = swarm->Collider) collider->SetEnabled(true);
    swarm->CanBeCollect = true;
    // The callback runs later, so it keeps a Ref and an index instead of pointers into the
    // controller. It does nothing if the Ref yields null or the list has become shorter than the
    // index.
    engine::Ref<GameController> self(this);
    swarm->AddCollectedAction([self, i] {
      if (GameController* controller = self.Get(); controller && i < controller->fireFlySpawnAreas.size())
        controller->fireFlySpawnAreas[i].isFull = false;
    });
  }
  // Reached only after a full pass over the spots, including one that found them all occupied.
  engine::Tweens::DelayedCall(kFireFlyRefill, [this] { UnlockFireFlies(); }).SetTarget(this);
}

void GameController::Reflect(engine::TypeBuilder<GameController>& t) {
  t.Base<engine::Behaviour>()
      .Field("onLoad", &GameController::onLoad)
      .Field("onResult", &GameController::onResult)
      .Field("levelText", &GameController::levelText)
      .Field("victoryPanel", &GameController::victoryPanel)
      .Field("gameOverPanel", &GameController::gameOverPanel)
      .Field("hapticType", &GameController::hapticType)
      .Field("snakePrefab", &GameController::snakePrefab)
      .Field("allSnakeAreas", &GameController::allSnakeAreas)
      .Field("snakeParent", &GameController::snakeParent)
      .Field("fireFlySpawnAreas", &GameController::fireFlySpawnAreas)
      .Method("Result", &GameController::Result)
      .Method("StartGame", &GameController::StartGame)
      .Method("SpawnSnake", &GameController::SpawnSnake)
      .Method("StartCounterForNewSnake", &GameController::StartCounterForNewSnake)
      .Method("UnlockFireFlies", &GameController::UnlockFireFlies)
      .Method("RequestReviewNow", &GameController::RequestReviewNow);
}

namespace {
const bool kRegistered = engine::RegisterType<FireFlyAreas>("FireFlyAreas") &&
                         engine::RegisterType<GameController>("GameController");
}

}  // namespace game

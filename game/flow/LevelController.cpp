/*
 * Keeps the current level index in a static and mirrors it to the stored preferences. Awake turns
 * that index into one visible level object. OnGameFinish and LoadLevel only change and store it,
 * leaving the visible object to the next Awake.
 */
#include "game/flow/LevelController.h"

#include <fmt/format.h>

#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "game/core/PreferenceKey.h"
#include "game/flow/LevelManager.h"

namespace game {

void LevelController::StoreIndex() { engine::PlayerPrefs::SetInt(PreferenceKey::LevelIndex, _levelIndex); }

void LevelController::Awake() {
  _totalLevels = static_cast<int>(allLevels.size());
  _levelIndex = engine::PlayerPrefs::GetInt(PreferenceKey::LevelIndex, 0);
  // An empty list skips the check, so the stored index is kept.
  if (_totalLevels > 0 && (_levelIndex < 0 || _levelIndex >= _totalLevels)) {
    engine::Debug::LogWarning(fmt::format("LevelController: stored level index {} is outside the {} levels; level {} is played",
                                          _levelIndex, _totalLevels, RepeatLevelIndex));
    _levelIndex = RepeatLevelIndex;
    StoreIndex();
  }
  // All are hidden before one is shown, so an object listed twice still ends up visible when it is
  // current.
  for (const auto& level : allLevels)
    if (engine::GameObject* go = level.Get()) go->SetActive(false);
  if (_totalLevels > 0)
    if (engine::GameObject* current = allLevels[static_cast<std::size_t>(_levelIndex)].Get()) current->SetActive(true);
}

void LevelController::OnGameFinish(bool won) {
  if (!won) return;
  ++_levelIndex;
  // With five levels, winning index 4 gives 5, which wraps to 0.
  if (_levelIndex >= static_cast<int>(allLevels.size())) _levelIndex = RepeatLevelIndex;
  StoreIndex();
}

void LevelController::LoadLevel(int index) {
  _levelIndex = index;
  // Stored before the restart because Awake reads it back; an index outside the list is corrected
  // there, not here.
  StoreIndex();
  if (LevelManager* manager = LevelManager::Instance()) manager->RestartLevel();
}

void LevelController::Reflect(engine::TypeBuilder<LevelController>& t) {
  t.Base<engine::Behaviour>()
      .Field("allLevels", &LevelController::allLevels)
      .Method("OnGameFinish", &LevelController::OnGameFinish)
      .Method("LoadLevel", &LevelController::LoadLevel);
}

namespace {
const bool kRegistered = engine::RegisterType<LevelController>("LevelController");
}

}  // namespace game

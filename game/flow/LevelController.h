#pragma once
// Level selection inside the one scene: each level is a root object of its own; the controller
// shows the one of the stored level index and hides the others, advances the index after a
// victory and stores it. The next level shows at the next scene load.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace game {

class LevelController : public engine::Behaviour {
 public:
  /// The index that follows the last level: the levels repeat from the first.
  static constexpr int RepeatLevelIndex = 0;

  /// One root object per level (scene setting).
  std::vector<engine::Ref<engine::GameObject>> allLevels;

  /// Index of the current level, stored under "LevelIndex".
  static int LevelIndex() { return _levelIndex; }
  /// Number of level objects of the last controller created.
  static int TotalLevels() { return _totalLevels; }

  /// Reads the stored index (one outside the level list becomes RepeatLevelIndex and is stored)
  /// and shows that level's object alone.
  void Awake() override;
  /// Bound to the game's result channel: a victory advances and stores the index.
  void OnGameFinish(bool won);
  /// Makes `index` the current level, stores it and reloads the scene.
  void LoadLevel(int index);

  static void Reflect(engine::TypeBuilder<LevelController>& t);

 private:
  static void StoreIndex();
  static inline int _levelIndex = 0;
  static inline int _totalLevels = 0;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_levelIndex, _totalLevels);
};

}  // namespace game

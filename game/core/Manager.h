#pragma once
// The static service registry: at creation it finds eight central components and publishes each
// under a static property. The registry outlives scene loads; a new Manager overwrites it.
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class GameController;
class AudioManager;
class LevelController;
class PlayerController;
class CoinManager;
class ResourceUIManager;
class PoolManager;
class BattleController;

class Manager : public engine::Behaviour {
 public:
  // Published services; null when the scene lacks them (a set-up fault reported at the use).
  static game::GameController* GameController() { return _gameController.Get(); }
  static game::AudioManager* AudioManager() { return _audioManager.Get(); }
  static game::LevelController* LevelController() { return _levelController.Get(); }
  static game::PlayerController* PlayerController() { return _playerController.Get(); }
  static game::CoinManager* CoinManager() { return _coinManager.Get(); }
  static game::ResourceUIManager* ResourceUIManager() { return _resourceUIManager.Get(); }
  static game::PoolManager* PoolManager() { return _poolManager.Get(); }
  static game::BattleController* BattleController() { return _battleController.Get(); }

  /// Switches the engine's whole log on or off at creation (scene setting).
  bool logEnabled = true;

  /// Fills the eight properties in their fixed order, then applies logEnabled.
  void Awake() override;

  static void Reflect(engine::TypeBuilder<Manager>& t);

 private:
  static void Reset();
  static inline const bool _resetRegistered = engine::Statics::Register(&Manager::Reset);
  static inline engine::Ref<game::GameController> _gameController;
  static inline engine::Ref<game::AudioManager> _audioManager;
  static inline engine::Ref<game::LevelController> _levelController;
  static inline engine::Ref<game::PlayerController> _playerController;
  static inline engine::Ref<game::CoinManager> _coinManager;
  static inline engine::Ref<game::ResourceUIManager> _resourceUIManager;
  static inline engine::Ref<game::PoolManager> _poolManager;
  static inline engine::Ref<game::BattleController> _battleController;
};

}  // namespace game

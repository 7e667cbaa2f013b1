#include "game/core/Manager.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "game/combat/BattleController.h"
#include "game/core/AudioManager.h"
#include "game/core/PoolManager.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceUIManager.h"
#include "game/rewards/CoinManager.h"

namespace game {

void Manager::Awake() {
  _gameController = GetComponentInChildren<game::GameController>();
  _audioManager = GetComponentInChildren<game::AudioManager>();
  _levelController = GetComponentInChildren<game::LevelController>();
  _playerController = engine::World::FindObjectOfType<game::PlayerController>();
  _coinManager = GetComponentInChildren<game::CoinManager>();
  _resourceUIManager = engine::World::FindObjectOfType<game::ResourceUIManager>();
  _poolManager = GetComponentInChildren<game::PoolManager>();
  _battleController = GetComponentInChildren<game::BattleController>();
  engine::Debug::SetLogEnabled(logEnabled);
}

void Manager::Reset() {
  _gameController.Reset();
  _audioManager.Reset();
  _levelController.Reset();
  _playerController.Reset();
  _coinManager.Reset();
  _resourceUIManager.Reset();
  _poolManager.Reset();
  _battleController.Reset();
}

void Manager::Reflect(engine::TypeBuilder<Manager>& t) {
  t.Base<engine::Behaviour>().Field("logEnabled", &Manager::logEnabled);
}

namespace {
const bool kRegistered = engine::RegisterType<Manager>("Manager");
}  // namespace

}  // namespace game

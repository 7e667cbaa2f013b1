#include "game/flow/GameController.h"

namespace game {

void GameController::Vibrate() { engine::Haptics::Pulse(_hapticType); }

void GameController::Awake() { _hapticType = hapticType; }

void GameController::Reflect(engine::TypeBuilder<GameController>& t) {
  t.Base<engine::Behaviour>().Field("hapticType", &GameController::hapticType);
}

namespace {
const bool kRegistered = engine::RegisterType<GameController>("GameController");
}

}  // namespace game

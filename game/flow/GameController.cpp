#include "game/flow/GameController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<GameController>("GameController");
}
}  // namespace game

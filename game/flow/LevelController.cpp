#include "game/flow/LevelController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<LevelController>("LevelController");
}
}  // namespace game

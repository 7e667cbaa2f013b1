#include "game/combat/BattleController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<BattleController>("BattleController");
}
}  // namespace game

#include "game/player/PlayerController.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<PlayerController>("PlayerController");
}
}  // namespace game

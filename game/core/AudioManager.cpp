#include "game/core/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<AudioManager>("AudioManager");
}
}  // namespace game

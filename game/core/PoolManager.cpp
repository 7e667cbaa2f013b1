#include "game/core/PoolManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<PoolManager>("PoolManager");
}
}  // namespace game

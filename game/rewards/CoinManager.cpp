#include "game/rewards/CoinManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<CoinManager>("CoinManager");
}
}  // namespace game

/*
 * Registers the coin component and exposes its single scene setting to the engine.
 */
#include "game/resources/Coin.h"

namespace game {

void Coin::Reflect(engine::TypeBuilder<Coin>& t) { t.Base<CachedBehaviour>().Field("coinValue", &Coin::coinValue); }

namespace {
const bool kRegistered = engine::RegisterType<Coin>("Coin");
}

}  // namespace game

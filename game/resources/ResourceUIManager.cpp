#include "game/resources/ResourceUIManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ResourceUIManager>("ResourceUIManager");
}
}  // namespace game

#include "game/resources/ResourceProvider.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ResourceProvider>("ResourceProvider");
}
}  // namespace game

#include "game/resources/ResourceCollector.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ResourceCollector>("ResourceCollector");
}
}  // namespace game

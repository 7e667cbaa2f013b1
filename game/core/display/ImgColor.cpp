/*
 * Registers a component that only holds a colour reference.
 */
#include "game/core/display/ImgColor.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ImgColor>("ImgColor");
}
}  // namespace game

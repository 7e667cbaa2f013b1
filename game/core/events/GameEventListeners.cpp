/*
 * Registers the ten listener aliases under their type names; the behaviour itself is in the shared
 * template, instantiated here for each payload.
 */
#include "game/core/events/GameEventListeners.h"

namespace game {
namespace {
// Evaluated left to right during static initialization; a registration that returned false would
// leave the later ones unrun.
const bool kRegistered =
    engine::RegisterType<BoolListener>("BoolListener") && engine::RegisterType<ColorListener>("ColorListener") &&
    engine::RegisterType<FloatEventListener>("FloatEventListener") &&
    engine::RegisterType<SceneObjectEventListener>("SceneObjectEventListener") &&
    engine::RegisterType<IntListener>("IntListener") && engine::RegisterType<StringEventListener>("StringEventListener") &&
    engine::RegisterType<TransformEventListener>("TransformEventListener") &&
    engine::RegisterType<Vector2Listener>("Vector2Listener") &&
    engine::RegisterType<Vector3EventListener>("Vector3EventListener") && engine::RegisterType<VoidListener>("VoidListener");
}  // namespace
}  // namespace game

/*
 * Registers the six shared variable assets and the six references that read them, one pair per
 * value type.
 */
#include "game/core/events/Variables.h"

namespace game {
namespace {
// Each && runs the next registration only if the previous one returned true, with the variables
// ahead of the references that point to them.
const bool kRegistered =
    engine::RegisterType<ColorVariable>("ColorVariable") && engine::RegisterType<FloatVariable>("FloatVariable") &&
    engine::RegisterType<IntVariable>("IntVariable") && engine::RegisterType<StringVariable>("StringVariable") &&
    engine::RegisterType<Vector2Variable>("Vector2Variable") && engine::RegisterType<Vector3Variable>("Vector3Variable") &&
    engine::RegisterType<ColorReference>("ColorReference") && engine::RegisterType<FloatReference>("FloatReference") &&
    engine::RegisterType<IntReference>("IntReference") && engine::RegisterType<StringReference>("StringReference") &&
    engine::RegisterType<Vector2Reference>("Vector2Reference") && engine::RegisterType<Vector3Reference>("Vector3Reference");
}  // namespace
}  // namespace game

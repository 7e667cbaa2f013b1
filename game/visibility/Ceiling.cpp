/*
 * Registers Ceiling for reflection and exposes the zone it covers as the field myFloor.
 */
#include "game/visibility/Ceiling.h"

namespace game {

void Ceiling::Reflect(engine::TypeBuilder<Ceiling>& t) { t.Base<engine::Behaviour>().Field("myFloor", &Ceiling::myFloor); }

namespace {
const bool kRegistered = engine::RegisterType<Ceiling>("Ceiling");
}

}  // namespace game

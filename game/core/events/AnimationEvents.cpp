/*
 * Checks the number a clip passes before invoking the matching response, and registers the
 * component so that its list and invoking method can be reached by name.
 */
#include "game/core/events/AnimationEvents.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void AnimationEvents::InvokeEventByIndex(int eventIndex) {
  // With three events, indexes 0 to 2 pass, while -1 and 3 are logged; an empty list rejects every
  // index.
  if (eventIndex < 0 || static_cast<std::size_t>(eventIndex) >= events.size()) {
    engine::Debug::LogError(fmt::format("AnimationEvents on '{}': no event at index {} (the list holds {})", gameObject().name,
                                        eventIndex, events.size()));
    return;
  }
  events[static_cast<std::size_t>(eventIndex)].Invoke();
}

void AnimationEvents::Reflect(engine::TypeBuilder<AnimationEvents>& t) {
  t.Base<engine::Behaviour>()
      .Field("events", &AnimationEvents::events)
      .Method("InvokeEventByIndex", &AnimationEvents::InvokeEventByIndex);
}

namespace {
const bool kRegistered = engine::RegisterType<AnimationEvents>("AnimationEvents");
}

}  // namespace game

#pragma once
// Lets animation clips fire scene-bound responses by index.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"

namespace game {

class AnimationEvents : public engine::Behaviour {
 public:
  /// Responses set in the scene.
  std::vector<engine::SceneEvent<>> events;

  /// Invokes events[eventIndex]; an index outside the list is logged and nothing is invoked.
  void InvokeEventByIndex(int eventIndex);

  static void Reflect(engine::TypeBuilder<AnimationEvents>& t);
};

}  // namespace game

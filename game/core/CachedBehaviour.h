#pragma once
// Behaviour base that keeps its own transform and game object at hand for per-frame code.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace game {

class CachedBehaviour : public engine::Behaviour {
 public:
  /// The component's own transform and object, set at creation; valid for the component's life.
  engine::Transform* CachedTransform = nullptr;
  engine::GameObject* CachedSceneObject = nullptr;

  /// The creation hook. Subclasses that override it call this first.
  void Awake() override;

  static void Reflect(engine::TypeBuilder<CachedBehaviour>& t);
};

}  // namespace game

#pragma once
// Always faces the way the main camera looks (turned after all frame updates).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Billboard : public engine::Behaviour {
 public:
  void Awake() override;
  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<Billboard>& t);

 private:
  engine::Ref<engine::Transform> _cam;
  engine::Transform* _transform = nullptr;
};

}  // namespace game

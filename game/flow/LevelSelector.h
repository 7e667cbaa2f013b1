#pragma once
// Builds one level button per level before the first frame, labelled 01, 02, ...
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/LevelLoaderButton.h"

namespace game {

class LevelSelector : public engine::Behaviour {
 public:
  /// The button template and the parent of the buttons (scene settings).
  engine::Ref<LevelLoaderButton> _levelLoaderBtnPrefab;
  engine::Ref<engine::Transform> _parent;

  void Start() override;

  static void Reflect(engine::TypeBuilder<LevelSelector>& t);
};

}  // namespace game

#pragma once
// One button of the level selector: loads its level index when clicked.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class LevelLoaderButton : public engine::Behaviour {
 public:
  /// The level index it loads.
  int Index = 0;

  /// Writes the first text among its children.
  void SetText(const std::string& text);
  /// Bound to the button's click: Manager.LevelController.LoadLevel(Index).
  void OnClick();

  static void Reflect(engine::TypeBuilder<LevelLoaderButton>& t);
};

}  // namespace game

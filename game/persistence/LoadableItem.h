#pragma once
// One row of the checkpoint list: the checkpoint's name, a load button and a delete button. The
// checkpoint screen makes rows from a template and hands each its two actions.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class LoadableItem : public engine::Behaviour {
 public:
  // Scene settings (references inside the row's template); a missing one is logged by Initialize.
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> loadButton;
  engine::Ref<engine::Button> deleteButton;

  /// Shows `cName` and adds `loadAction` / `deleteAction` to the buttons' clicks (either may be empty).
  void Initialize(const std::string& cName, std::function<void()> loadAction, std::function<void()> deleteAction);
  /// Makes both buttons take clicks or not (a row whose checkpoint is going away takes none).
  void SetInteractable(bool interactable);
  /// The name shown ("" without a name text).
  std::string checkPointName() const;

  static void Reflect(engine::TypeBuilder<LoadableItem>& t);
};

}  // namespace game

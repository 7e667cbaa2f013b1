#pragma once
// A text box the player types into. Headless runs type with SetText and finish with EndEdit.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/reflect/SceneEvent.h"

namespace engine {

template <class C> class TypeBuilder;

class InputField final : public Selectable {
 public:
  /// Runs with the new text whenever it changes.
  SceneEvent<std::string> onValueChanged;
  /// Runs with the text when editing finishes (EndEdit).
  SceneEvent<std::string> onEndEdit;
  /// Most characters (bytes) kept; 0 for no limit.
  int characterLimit = 0;

  const std::string& text() const { return _text; }
  /// Replaces the text (cut to characterLimit); onValueChanged runs when it changed.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  /// The player typed `text` (only when interactable); returns whether it was accepted.
  bool Type(const std::string& text);
  /// The player finished editing: runs onEndEdit with the current text (only when interactable).
  bool EndEdit();

  static void Reflect(TypeBuilder<InputField>& t);

 private:
  std::string Limited(const std::string& text) const;
  std::string _text;
};

}  // namespace engine

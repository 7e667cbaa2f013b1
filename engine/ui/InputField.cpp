/*
 * Keeps a text value cut to a byte limit and tells listeners when it changes. Type is the player's
 * path: it checks IsInteractable and hands over to SetText, which cuts, compares, stores and then
 * notifies. EndEdit reports the stored text and leaves it as it is.
 */
#include "engine/ui/InputField.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<InputField>("InputField");
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
  t.Base<Selectable>()
      .Requires<RectTransform>()
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Field("characterLimit", &InputField::characterLimit)
      .Property("text", &InputField::text, &InputField::SetText, true)
      .Method("Type", &InputField::Type)
      .Method("EndEdit", &InputField::EndEdit);
}

std::string InputField::Limited(const std::string& text) const {
  // A negative limit means no limit too, and testing it first keeps the cast from seeing a
  // negative number.
  if (characterLimit <= 0 || text.size() <= static_cast<std::size_t>(characterLimit)) return text;
  return text.substr(0, static_cast<std::size_t>(characterLimit));
}

void InputField::SetText(const std::string& text) {
  std::string limited = Limited(text);
  // Compared after the cut: with a limit of 3 and "abc" stored, "abcd" becomes "abc" and no event
  // runs.
  if (limited == _text) return;
  _text = std::move(limited);
  onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(const std::string& text) { _text = Limited(text); }

bool InputField::Type(const std::string& text) {
  if (!IsInteractable()) return false;
  SetText(text);
  return true;
}

bool InputField::EndEdit() {
  if (!IsInteractable()) return false;
  const std::string done = _text;  // a listener may change the text
  onEndEdit.Invoke(done);
  return true;
}

}  // namespace engine

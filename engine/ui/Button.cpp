/*
 * Makes the button known to the reflection system by name, with onClick as a field and Click as a
 * callable method; a press invokes onClick just after the interactable check passes.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Button>("Button");
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Base<Selectable>().Requires<RectTransform>().Field("onClick", &Button::onClick).Method("Click", &Button::Click);
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine

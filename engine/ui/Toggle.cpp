/*
 * Holds an on/off state and notifies listeners when it flips; Click adds the interactable check
 * and then goes through SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Toggle>("Toggle");
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Base<Selectable>()
      .Requires<RectTransform>()
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn, true)
      .Method("SetIsOn", &Toggle::SetIsOn)
      .Method("Click", &Toggle::Click);
}

void Toggle::SetIsOn(bool on) {
  if (_isOn == on) return;
  // Stored before the event, so a listener that reads isOn sees the new state.
  _isOn = on;
  onValueChanged.Invoke(on);
}

bool Toggle::Click() {
  if (!IsInteractable()) return false;
  SetIsOn(!_isOn);
  return true;
}

}  // namespace engine

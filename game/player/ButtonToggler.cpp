/*
 * Turns trigger contacts into button visibility: enter and exit both go through Show, which
 * ignores colliders that are not the tagged player body.
 */
#include "game/player/ButtonToggler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/player/PlayerBody.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ButtonToggler>("ButtonToggler");
}

void ButtonToggler::OnTriggerEnter(engine::Collider& other) { Show(other, true); }
void ButtonToggler::OnTriggerExit(engine::Collider& other) { Show(other, false); }

void ButtonToggler::Show(const engine::Collider& other, bool shown) {
  if (!IsTaggedPlayerBody(other)) return;
  if (engine::GameObject* button = buttonToToggle.Get()) {
    button->SetActive(shown);
  } else if (!_reportedNoButton) {
    // One flag serves both enter and exit and is never cleared here, so a missing button gives a
    // single log per component, not one per crossing.
    _reportedNoButton = true;
    engine::Debug::LogError("ButtonToggler '" + transform().GetPath() + "': buttonToToggle is missing");
  }
}

void ButtonToggler::Reflect(engine::TypeBuilder<ButtonToggler>& t) {
  t.Base<engine::Behaviour>().Field("buttonToToggle", &ButtonToggler::buttonToToggle);
}

}  // namespace game

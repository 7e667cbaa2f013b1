/*
 * Passes a click on to the registered level controller with this button's index, and lets other
 * code set the button's caption.
 */
#include "game/flow/LevelLoaderButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/Manager.h"
#include "game/flow/LevelController.h"

namespace game {

void LevelLoaderButton::SetText(const std::string& text) {
  // Without a text child the call does nothing and logs nothing.
  if (engine::Text* label = GetComponentInChildren<engine::Text>(true)) label->text = text;
}

void LevelLoaderButton::OnClick() {
  // Looked up at each click, so no pointer to a controller is kept between clicks.
  if (LevelController* levels = Manager::LevelController())
    levels->LoadLevel(Index);
  else
    engine::Debug::LogError("LevelLoaderButton: no level controller in the registry; the level is not loaded");
}

void LevelLoaderButton::Reflect(engine::TypeBuilder<LevelLoaderButton>& t) {
  t.Base<engine::Behaviour>().Field("Index", &LevelLoaderButton::Index).Method("OnClick", &LevelLoaderButton::OnClick);
}

namespace {
const bool kRegistered = engine::RegisterType<LevelLoaderButton>("LevelLoaderButton");
}

}  // namespace game

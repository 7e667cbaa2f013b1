/*
 * Makes a copy of the button template under the given parent for each level that LevelController
 * counts, and gives each its level index and label.
 */
#include "game/flow/LevelSelector.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/LevelController.h"

namespace game {

void LevelSelector::Start() {
  LevelLoaderButton* prefab = _levelLoaderBtnPrefab.Get();
  if (!prefab) {
    engine::Debug::LogError("LevelSelector: no button template; no level buttons are made");
    return;
  }
  for (int i = 0; i < LevelController::TotalLevels(); ++i) {
    LevelLoaderButton* button = engine::Instantiate(*prefab, _parent.Get());
    if (!button) continue;
    // The index counts from 0 and the label from 1, padded to two digits: index 0 shows "01",
    // index 9 shows "10" and index 99 shows "100".
    button->Index = i;
    button->SetText(fmt::format("{:02}", i + 1));
  }
}

void LevelSelector::Reflect(engine::TypeBuilder<LevelSelector>& t) {
  t.Base<engine::Behaviour>()
      .Field("_levelLoaderBtnPrefab", &LevelSelector::_levelLoaderBtnPrefab)
      .Field("_parent", &LevelSelector::_parent);
}

namespace {
const bool kRegistered = engine::RegisterType<LevelSelector>("LevelSelector");
}

}  // namespace game

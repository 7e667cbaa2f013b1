/*
 * Wires one list row at run time: Initialize writes the name into the text widget and attaches the
 * two actions, and checkPointName reads the name back from that same widget, its only store. Each
 * reference is resolved separately, so a row lacking one part still works with the others.
 */
#include "game/persistence/LoadableItem.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {
namespace {

void Missing(const LoadableItem& row, const char* field) {
  engine::Debug::LogError(fmt::format("LoadableItem on '{}': '{}' is not set; the row lacks it", row.gameObject().name, field));
}

}  // namespace

void LoadableItem::Initialize(const std::string& cName, std::function<void()> loadAction, std::function<void()> deleteAction) {
  if (engine::Text* text = nameText.Get()) text->text = cName;
  else Missing(*this, "nameText");
  if (engine::Button* button = loadButton.Get()) {
    // An empty action is skipped without a log; only a missing button is reported. Listeners add
    // up, so call Initialize once per row.
    if (loadAction) button->onClick.AddListener(std::move(loadAction));
  } else {
    Missing(*this, "loadButton");
  }
  if (engine::Button* button = deleteButton.Get()) {
    if (deleteAction) button->onClick.AddListener(std::move(deleteAction));
  } else {
    Missing(*this, "deleteButton");
  }
}

void LoadableItem::SetInteractable(bool interactable) {
  for (engine::Button* button : {loadButton.Get(), deleteButton.Get()})
    if (button) button->interactable = interactable;
}

std::string LoadableItem::checkPointName() const { return nameText ? nameText->text : std::string(); }

void LoadableItem::Reflect(engine::TypeBuilder<LoadableItem>& t) {
  t.Base<engine::Behaviour>()
      .Field("nameText", &LoadableItem::nameText)
      .Field("loadButton", &LoadableItem::loadButton)
      .Field("deleteButton", &LoadableItem::deleteButton);
}

namespace {
const bool kRegistered = engine::RegisterType<LoadableItem>("LoadableItem");
}

}  // namespace game

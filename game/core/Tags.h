#pragma once
// Object tags of the scene. Only PLAYER is compared by code.

namespace game {

struct Tags {
  static constexpr const char* FINISH = "Finish";
  static constexpr const char* GAMECONTROLLER = "GameController";
  static constexpr const char* PLAYER = "Player";
  static constexpr const char* RESPAWN = "Respawn";
  static constexpr const char* EFFECTS = "Effects";
  static constexpr const char* MAINCAMERA = "MainCamera";
  static constexpr const char* EDITORONLY = "EditorOnly";
  static constexpr const char* UNTAGGED = "Untagged";
  static constexpr const char* CANVAS = "Canvas";
};

}  // namespace game

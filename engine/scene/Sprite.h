#pragma once
// A named image reference. Headless runs draw nothing; what matters is which picture a UI element
// shows, so a sprite is its name (the file stem) and its asset path.
#include <string>

#include "engine/scene/ScriptableObject.h"

namespace engine {

class Sprite final : public ScriptableObject {
 public:
  /// Asset path without extension ("resources/Sprites/coin").
  std::string path;

  static void Reflect(TypeBuilder<Sprite>& t);
};

}  // namespace engine

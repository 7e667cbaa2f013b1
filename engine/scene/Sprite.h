#pragma once
// A named image reference. Headless runs draw nothing; what matters is which picture a UI element
// shows and how big it is, so a sprite is its name (the file stem, or the frame's name in a sheet),
// its image's asset path and its rectangle of pixels in that image.
#include <string>

#include "engine/scene/ScriptableObject.h"

namespace engine {

class Sprite final : public ScriptableObject {
 public:
  /// Asset path of the image, without extension ("resources/Sprites/coin").
  std::string path;
  /// The sprite's rectangle in its image, pixels from the image's top-left corner; the whole
  /// image for a sprite of its own. 0 × 0 when the size is unknown.
  int x = 0, y = 0;
  int width = 0, height = 0;
  /// Pixels per world unit (sizes of sprites in the world and of native-size images).
  float pixelsPerUnit = 100.0f;

  static void Reflect(TypeBuilder<Sprite>& t);
};

}  // namespace engine

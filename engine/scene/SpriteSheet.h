#pragma once
// A named image cut into frames, loaded from NAME.sheet.json as a resource
// (Resources::Load<SpriteSheet>("Sprites/coins")). The file names its image and either lists its
// frames or cuts the image into a grid:
//     {"image": "resources/Sprites/coins", "frames": [{"name": "spin_0", "rect": [0, 0, 32, 32]}, ...]}
//     {"image": "resources/Sprites/coins", "grid": [32, 32]}   // frames NAME_0, NAME_1, ... row by row
// Frames are sprites of that image with their own rectangle; they and the sheet are owned by the
// run (valid until it ends). A frame outside the image, or a grid that does not divide it, is
// refused naming the file and the JSON path.
#include <string_view>
#include <vector>

#include "engine/scene/ScriptableObject.h"

namespace engine {

class Sprite;

class SpriteSheet final : public ScriptableObject {
 public:
  /// The whole image.
  Sprite* image = nullptr;
  /// The frames in file order (grids: row by row from the top-left).
  std::vector<Sprite*> frames;

  /// The frame of that name; null when there is none.
  Sprite* Frame(std::string_view frameName) const;
  /// The frame at `index`; null when out of range.
  Sprite* Frame(int index) const;
  int frameCount() const { return static_cast<int>(frames.size()); }

  static void Reflect(TypeBuilder<SpriteSheet>& t);
};

}  // namespace engine

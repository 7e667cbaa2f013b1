#pragma once
// A flip-book on a UI image: one sprite sheet of `mainTex` is picked at random at creation and
// its frames (the sprites under "Sprites/<sheet name>/" in the resources, in stored order) are
// shown one after another, `fps` seconds each, for ever. Without an image or without frames it
// logs one error and plays nothing.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

class ImageAnimator : public engine::Behaviour {
 public:
  /// Seconds per frame, despite the name (scene setting).
  float fps = 0.01f;
  /// Candidate sprite sheets (scene setting).
  std::vector<engine::Ref<engine::Sprite>> mainTex;

  /// The frames of the chosen sheet; empty when none were found.
  const std::vector<engine::Ref<engine::Sprite>>& Frames() const { return _sprites; }
  /// The frame shown next.
  int NextIndex() const { return _index; }

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<ImageAnimator>& t);

 private:
  engine::Routine Play();

  int _index = 0;
  engine::Ref<engine::Image> _img;
  std::vector<engine::Ref<engine::Sprite>> _sprites;
};

}  // namespace game

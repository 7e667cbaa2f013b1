#pragma once
// The root of a UI: how the elements below it are drawn (on the screen or in the world).
// Headless runs draw nothing; a disabled canvas hides everything below it when drawn.
#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Draw order among screen canvases; higher is in front.
  int sortingOrder = 0;

  static void Reflect(TypeBuilder<Canvas>& t);
};

}  // namespace engine

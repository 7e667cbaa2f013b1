#pragma once
// The defeat screen on its canvas: hidden before the first frame, then built piece by piece on
// one timeline, 2 s after the game controller calls ShowPanel. It keeps no state.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class DefeatPanel : public CachedBehaviour {
 public:
  // Elements of the canvas (scene settings); a missing one is skipped.
  /// The backdrop, shown with the lose sound at 2 s.
  engine::Ref<engine::GameObject> background;
  engine::Ref<engine::GameObject> leaf;
  engine::Ref<engine::GameObject> crown;
  engine::Ref<engine::GameObject> frame;
  engine::Ref<engine::GameObject> glow;
  /// Inactive (so not clickable) until 3.9 s after ShowPanel.
  engine::Ref<engine::GameObject> continueButton;
  std::vector<engine::Ref<engine::GameObject>> trumpets;

  /// Hides every element.
  void Start() override;
  /// Starts the timeline (background and sound 2 s, frame 2.3 s, trumpets 2.8 s, leaf 3.1 s,
  /// crown 3.4 s, button 3.9 s); returns at once.
  void ShowPanel();

  static void Reflect(engine::TypeBuilder<DefeatPanel>& t);
};

}  // namespace game

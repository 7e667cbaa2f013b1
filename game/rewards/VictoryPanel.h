#pragma once
// The victory screen on its canvas: hidden before the first frame, then built piece by piece on
// one timeline when the game controller calls ShowPanel. It keeps no state and decides nothing.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class VictoryPanel : public CachedBehaviour {
 public:
  // Elements of the canvas (scene settings); a missing one is skipped.
  /// Rays behind the crown; spin for ever once grown.
  engine::Ref<engine::GameObject> sunShine;
  engine::Ref<engine::GameObject> leaf;
  /// Falls into place from 500 units above.
  engine::Ref<engine::GameObject> crown;
  /// Shrinks into place from five times its size.
  engine::Ref<engine::GameObject> frame;
  /// Shown when the crown has landed.
  engine::Ref<engine::GameObject> glow;
  /// Inactive (so not clickable) until 1.6 s after ShowPanel.
  engine::Ref<engine::GameObject> continueButton;
  /// Popped one by one in list order from 0.5 s.
  std::vector<engine::Ref<engine::GameObject>> trumpets;

  /// Hides every element.
  void Start() override;
  /// Plays the win sound and starts the timeline (frame 0 s, trumpets 0.5 s, leaf 0.8 s, crown
  /// and sun-shine 1.1 s, button 1.6 s); returns at once.
  void ShowPanel();

  static void Reflect(engine::TypeBuilder<VictoryPanel>& t);

 private:
  void ShowSunShine();
};

}  // namespace game

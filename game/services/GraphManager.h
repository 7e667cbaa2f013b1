#pragma once
// Development overlay: a smoothed frame time, the frame rate and a running game clock in a UI
// text. The frame time follows unscaled time; the clock follows the game's time scale.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class GraphManager : public engine::Behaviour {
 public:
  /// The text written every frame (scene setting); without one an error is logged once.
  engine::Ref<engine::Text> uiText;

  /// "16.7 ms\n(60 fps)" for a smoothed frame time in seconds; 0 (or less) shows 0 fps.
  static std::string FrameLine(float deltaTime);
  /// "MM : SS" of a game time in seconds, minutes wrapping at 60.
  static std::string ClockLine(float gameTimer);
  static float SmoothedFrameTime() { return _deltaTime; }
  static float GameTimer() { return _gameTimer; }
  /// Both statics back to 0 (at creation and at the start of every run).
  static void ResetClock();

  void Awake() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<GraphManager>& t);

 private:
  static inline float _deltaTime = 0;
  static inline float _gameTimer = 0;
  bool _reportedMissing = false;
};

}  // namespace game

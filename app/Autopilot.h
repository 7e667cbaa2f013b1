#pragma once
// The player stand-in of `camp play --autopilot`: plays the camp through the joystick and taps
// alone, from what a player can see (app/autopilot/: Perception, Planner's decision table,
// Steering along the navigation mesh). Runs on game time only: same seed, same play.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/autopilot/Perception.h"
#include "app/autopilot/Planner.h"
#include "app/autopilot/Steering.h"
#include "engine/core/Object.h"

namespace app {

class Autopilot {
 public:
  /// Frames between two looks at the scene (the stick follows the path every frame).
  static constexpr int kLookEveryFrames = 6;

  /// Feeds the joystick for the current frame (call before each frame runs, after the clock
  /// advanced). Returns the button to tap at this frame, if any (the caller clicks it, so a
  /// recording sees the tap like a player's).
  engine::ObjectId Steer();
  /// With a stream: one line per new goal ("[t] rule: action object"). Null: quiet.
  void SetLog(std::FILE* out) { _log = out; }

  /// Goals taken so far, by table row.
  const std::map<std::string, int>& goals() const { return _goals; }
  int sideSteps() const { return _steering.sideSteps(); }

 private:
  void Choose(const autopilot::Sight& sight, const autopilot::Goal& next);

  autopilot::Perception _perception;
  autopilot::GoalState _state;
  autopilot::Steering _steering;
  engine::ObjectId _player;
  std::int64_t _frames = 0;
  std::map<std::string, int> _goals;
  std::vector<autopilot::GaveUp> _gaveUp;
  std::FILE* _log = nullptr;
};

}  // namespace app

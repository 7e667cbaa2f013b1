#pragma once
// A stand-in player for `camp play --autopilot`: steers the joystick through a fixed tour
// (north, east, south, west, rest) on game time, and reports where the player character went.
#include <cstdio>

namespace app {

class Autopilot {
 public:
  /// Feeds the joystick for the current frame (call before each frame runs).
  void Steer();
  /// Once a second of game time, prints the position and heading of the root object "Player".
  void Report(std::FILE* out);

 private:
  int _leg = -1;
  double _nextReport = 0;
};

}  // namespace app

#pragma once
// `camp play`: loads a scene and plays it on the fixed headless clock (no window yet), then prints
// what happened. Returns the process exit status.
#include <cstdint>
#include <string>

namespace app {

struct PlayCommand {
  /// Scene name or asset path; empty: the project's first scene, else "demo".
  std::string scene;
  /// Empty: Application::DefaultDataPath().
  std::string dataDir;
  std::uint32_t seed = 1;
  bool headless = false;
  /// Steer the joystick through a fixed tour and report where the player went.
  bool autopilot = false;
  /// Unscaled seconds to play.
  double seconds = 10;
};

int Play(const PlayCommand& command);

}  // namespace app

#pragma once
// `camp play`: loads a scene and plays it in a window where a display exists (app/window/),
// else headless on the fixed clock, then prints what happened. Returns the process exit status.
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
  /// Insist on a window: without a display the play fails (exit 1) instead of going headless.
  bool window = false;
  /// Steer the joystick through a fixed tour and report where the player went.
  bool autopilot = false;
  /// Unscaled seconds to play; negative: 10 headless, until the window is closed in a window.
  double seconds = -1;
  /// Non-empty: write what happened as JSON there.
  std::string report;
  /// Non-empty: write the play as a scenario there (`camp run` replays it).
  std::string record;
  /// Non-empty: write the last frame there as PNG (needs a window).
  std::string screenshot;
  /// Non-empty: write the run's trace there (JSON lines, as `camp run` writes them).
  std::string trace;
};

int Play(const PlayCommand& command);

}  // namespace app

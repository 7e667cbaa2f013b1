#pragma once
// `camp play --record FILE`: what the player did, written as a scenario that `camp run` replays
// headless. The play advances in fixed frames while recording, so the replay's frames are the
// play's frames: the joystick when it changes, taps on buttons, application pauses, the quit,
// and at the end a probe of the player's position. The data dir's text files at the start go
// into "files" and its platform settings into "platform", so the replay starts where the play did.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Json.h"

namespace app::window {

class PlayRecorder {
 public:
  PlayRecorder(std::string scene, std::uint32_t seed, int frameRate, engine::Json platform);

  /// Takes the files of the data dir `dir` (text files up to 1 MiB; others are skipped with a
  /// warning), skipping `except` (the recording itself, if it lies there). Call before the run.
  void CaptureDataDir(const std::string& dir, const std::string& except);

  /// Inputs at game frame time `at` (unscaled seconds), in the order they happen.
  void Joystick(double at, engine::Vector2 stick);
  void Tap(double at, const std::string& objectPath);
  void Pause(double at, bool paused);
  void Quit(double at);

  /// The scenario of the play so far, ending at `duration` (unscaled seconds); with
  /// `probePlayer` one frame longer, whose start probes where the player ended (and then quits,
  /// if the window was closed).
  engine::Json ToJson(double duration, bool probePlayer) const;
  /// Writes it to `file` (via a temporary beside it); false with a reason in `error`.
  bool Write(const std::string& file, double duration, bool probePlayer, std::string* error) const;

 private:
  engine::Json _scenario;
  engine::Json _steps = engine::Json::array();
  engine::Vector2 _stick{0};
  std::optional<double> _quitAt;
};

}  // namespace app::window

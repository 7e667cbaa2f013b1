#pragma once
// Game time. Advanced only by the frame runner: no wall clock ever reaches game logic.
#include <cstdint>

namespace engine {

class Time {
 public:
  /// Scaled game seconds since the run started (frame 1 is at 1 / frameRate).
  static float time() { return static_cast<float>(_time); }
  static double timeAsDouble() { return _time; }
  /// The frame's game seconds, also inside a physics step (where time() is the step's own time).
  static double frameTimeAsDouble() { return _inFixedStep ? _frameTime : _time; }
  static float unscaledTime() { return static_cast<float>(_unscaledTime); }
  static double unscaledTimeAsDouble() { return _unscaledTime; }
  /// Scaled seconds of this frame; inside FixedUpdate, the fixed step.
  static float deltaTime() { return static_cast<float>(_inFixedStep ? _fixedDeltaTime : _deltaTime); }
  static float unscaledDeltaTime() { return static_cast<float>(_unscaledDeltaTime); }
  /// Seconds per physics step (default 0.02).
  static float fixedDeltaTime() { return static_cast<float>(_fixedDeltaTime); }
  static float fixedTime() { return static_cast<float>(_fixedTime); }
  static float timeScale() { return static_cast<float>(_timeScale); }
  /// 0 pauses game time; negative values are clamped to 0.
  static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  static std::int64_t frameCount() { return _frameCount; }
  static bool inFixedTimeStep() { return _inFixedStep; }
  /// True once game time has reached `target` seconds (within rounding of summed frame times).
  static bool Reached(double target) { return _time + 1e-7 >= target; }
  static bool ReachedUnscaled(double target) { return _unscaledTime + 1e-7 >= target; }

 private:
  friend struct TimeControl;
  static inline double _time = 0, _unscaledTime = 0, _deltaTime = 0, _unscaledDeltaTime = 0;
  static inline double _fixedDeltaTime = 0.02, _fixedTime = 0, _timeScale = 1;
  static inline double _frameTime = 0;  // the frame's time while a physics step runs
  static inline std::int64_t _frameCount = 0;
  static inline bool _inFixedStep = false;
};

}  // namespace engine

#pragma once
// The frame runner. One frame, in this order:
//   1 pending scene load            (hooks: SceneLoad)
//   2 Start of behaviours not started
//   3 physics steps owed by the scaled time, 0.02 s each, at most 5: FixedUpdate of every
//     behaviour, then hooks FixedTweens, then hooks Triggers
//   4 Update
//   5 hooks Navigation
//   6 routines resumed
//   7 hooks Tweens (tweens, then delayed calls)
//   8 LateUpdate, then hooks LateTweens
//   9 deferred destroys, then hooks EndOfFrame (preference flush, trace)
// Engine services register their hooks once at start-up; hooks are not run-state and survive resets.
#include <cstdint>
#include <functional>

namespace engine {

enum class FramePhase { SceneLoad, FixedTweens, Triggers, Navigation, Tweens, LateTweens, EndOfFrame, RunStart, RunEnd };

struct RunOptions {
  std::uint32_t seed = 1;
  /// Frames per second of the headless clock; 0 takes the project's frame rate.
  int frameRate = 0;
};

class Runtime {
 public:
  /// Adds a hook to a phase; within a phase hooks run by ascending `order`, then registration.
  static bool AddHook(FramePhase phase, int order, std::function<void()> hook);

  /// Starts a run: resets every static, seeds the random source, zeroes the clock, runs RunStart hooks.
  static void BeginRun(const RunOptions& options = {});
  /// Advances the clock by one frame (call before Frame; the scenario runner acts in between).
  static void AdvanceClock();
  /// Advances the clock by `unscaledSeconds` of real time instead of one fixed frame (a window
  /// drawing at the display's rate); negative or NaN counts as 0. Headless runs never call it.
  static void AdvanceClockBy(double unscaledSeconds);
  /// Told the start of each frame step (1..9) and the frame's end (10): a profiler outside the
  /// game (the window's inspector) times the steps with it. Null for none; survives resets.
  static void SetStepObserver(void (*observer)(int step));
  /// Runs steps 1 to 9 of the current frame.
  static void Frame();
  /// AdvanceClock + Frame.
  static void Step();
  /// Steps whole frames until game time has advanced by `seconds` (at least one frame).
  static void StepSeconds(double seconds);
  /// Ends a run: OnApplicationQuit for every behaviour, RunEnd hooks, then everything is destroyed.
  static void EndRun();

  /// Application pause / resume (reaches every behaviour's OnApplicationPause).
  static void SetPaused(bool paused);
  static bool paused();
  static int frameRate();
  static void SetFrameRate(int fps);
  /// Set by Application::Quit; the runner stops after the current frame.
  static bool quitRequested();
  static void RequestQuit();
};

}  // namespace engine

/*
 * Runs the game frame by frame: the clock is advanced first, then Frame takes the world, the
 * routines and the registered hooks through their steps in a fixed order. A run is BeginRun, any
 * number of steps, then EndRun. Hooks, frame rate, pause and quit flags and the observer share one
 * state object; BeginRun sets the rate and flags anew but leaves hooks and observer alone.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <vector>

#include "engine/core/DelayedCalls.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

struct TimeControl {
  static void Reset(double fixedStep) {
    Time::_time = Time::_unscaledTime = Time::_deltaTime = Time::_unscaledDeltaTime = 0;
    Time::_fixedTime = 0;
    Time::_fixedDeltaTime = fixedStep;
    Time::_timeScale = 1;
    Time::_frameCount = 0;
    Time::_inFixedStep = false;
  }
  static void Advance(double unscaledDelta) {
    ++Time::_frameCount;
    Time::_unscaledDeltaTime = unscaledDelta;
    // At 60 frames per second and a scale of 0.5, unscaled time gains 1/60 s and scaled time 1/120
    // s. A scale of 0 stops scaled time, and with it the fixed steps.
    Time::_deltaTime = unscaledDelta * Time::_timeScale;
    Time::_unscaledTime += unscaledDelta;
    Time::_time += Time::_deltaTime;
  }
  // Runs the physics steps the scaled time owes.
  template <class Fn>
  static void FixedSteps(Fn&& step) {
    // With a 0.02 s step and fixed time at 0, a frame time of 0.5 runs five steps to 0.1, then
    // fixed time jumps to 0.5.
    constexpr int kMaxSteps = 5;
    const double frameTime = Time::_time;
    Time::_frameTime = frameTime;
    int steps = 0;
    // At frame time 0.05 this runs the steps at 0.02 and 0.04 and leaves 0.01 for later frames.
    // The small tolerance keeps rounding from delaying a step that is just due.
    while (Time::_fixedTime + Time::_fixedDeltaTime <= frameTime + 1e-9 && steps < kMaxSteps) {
      Time::_fixedTime += Time::_fixedDeltaTime;
      // Code inside a step sees the step's own time as the current time; the frame's time is put
      // back after the loop.
      Time::_time = Time::_fixedTime;
      Time::_inFixedStep = true;
      step();
      Time::_inFixedStep = false;
      ++steps;
    }
    Time::_time = frameTime;
    // More owed than 5 steps: the rest is dropped, as a slow frame would drop it.
    if (Time::_fixedTime + Time::_fixedDeltaTime <= frameTime) Time::_fixedTime = frameTime;
  }
};

namespace {

struct Hook {
  int order;
  std::size_t sequence;
  std::function<void()> fn;
};

struct RuntimeState {
  // Sized by the last enumerator, so RunEnd must stay last in FramePhase.
  std::vector<Hook> hooks[static_cast<int>(FramePhase::RunEnd) + 1];
  std::size_t sequence = 0;
  int frameRate = 60;
  bool paused = false;
  bool quit = false;
  void (*observer)(int step) = nullptr;
};

// A function-local static, so it exists even when another file's static initialiser calls AddHook
// first.
RuntimeState& State() {
  static RuntimeState state;
  return state;
}

void Run(FramePhase phase) {
  // A hook must not add one to the phase being run, as that could move the list under this loop.
  for (const Hook& h : State().hooks[static_cast<int>(phase)]) h.fn();
}

// Delayed calls are made after the tweens of step 7 (the kernel knows no frame; the runner wires it).
const bool kDelayedCallsHooked = Runtime::AddHook(FramePhase::Tweens, 100, [] { DelayedCalls::Advance(); });

}  // namespace

bool Runtime::AddHook(FramePhase phase, int order, std::function<void()> hook) {
  RuntimeState& s = State();
  auto& list = s.hooks[static_cast<int>(phase)];
  list.push_back({order, s.sequence++, std::move(hook)});
  // The stable sort keeps registration order among equals. The result is always true, so that a
  // constant's initialiser can do the registering.
  std::stable_sort(list.begin(), list.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
  return true;
}

void Runtime::BeginRun(const RunOptions& options) {
  // Registrations are complete once static initialisation is over: check them once.
  static const bool verified = (TypeRegistry::VerifyOrAbort(), true);
  (void)verified;
  Statics::ResetAll();
  RuntimeState& s = State();
  const ProjectSettings& project = ProjectSettings::Current();
  // Never below 1, because AdvanceClock divides by it.
  s.frameRate = options.frameRate > 0 ? options.frameRate : std::max(1, project.frameRate);
  s.paused = false;
  s.quit = false;
  TimeControl::Reset(project.fixedTimeStep);
  Random::InitState(options.seed);
  // Comes last, so the hooks see a zeroed clock and a seeded random source.
  Run(FramePhase::RunStart);
}

void Runtime::AdvanceClock() { TimeControl::Advance(1.0 / State().frameRate); }

void Runtime::AdvanceClockBy(double unscaledSeconds) { TimeControl::Advance(unscaledSeconds > 0 ? unscaledSeconds : 0); }

void Runtime::SetStepObserver(void (*observer)(int step)) { State().observer = observer; }

void Runtime::Frame() {
  // Read once, so an observer changed during a frame takes effect from the next one.
  void (*const observe)(int) = State().observer;
  auto step = [observe](int n) {
    if (observe) observe(n);
  };
  step(1);
  Run(FramePhase::SceneLoad);
  step(2);
  World::RunStarts();
  step(3);
  TimeControl::FixedSteps([] {
    World::RunFixedUpdate();
    Run(FramePhase::FixedTweens);
    Run(FramePhase::Triggers);
  });
  step(4);
  World::RunUpdate();
  step(5);
  Run(FramePhase::Navigation);
  step(6);
  RoutineScheduler::ResumeReady();
  step(7);
  Run(FramePhase::Tweens);
  step(8);
  World::RunLateUpdate();
  Run(FramePhase::LateTweens);
  step(9);
  World::ProcessDestroys();
  Run(FramePhase::EndOfFrame);
  step(10);
}

void Runtime::Step() {
  AdvanceClock();
  Frame();
}

void Runtime::StepSeconds(double seconds) {
  // Measured in unscaled time, so a time scale of 0 cannot keep the loop going forever. The
  // tolerance avoids an extra frame when the summed frame times fall just short of the end.
  const double end = Time::unscaledTimeAsDouble() + seconds - 1e-9;
  do {
    Step();
  } while (Time::unscaledTimeAsDouble() < end);
}

void Runtime::EndRun() {
  // Quit handlers and RunEnd hooks come before Clear, while the world's objects still exist.
  World::BroadcastApplicationQuit();
  Run(FramePhase::RunEnd);
  World::Clear();
}

void Runtime::SetPaused(bool paused) {
  RuntimeState& s = State();
  if (s.paused == paused) return;
  // Set before the broadcast, so handlers that ask for the pause state get the new one. Setting
  // the same value again sends nothing.
  s.paused = paused;
  World::BroadcastApplicationPause(paused);
}

bool Runtime::paused() { return State().paused; }
int Runtime::frameRate() { return State().frameRate; }
void Runtime::SetFrameRate(int fps) { State().frameRate = std::max(1, fps); }
bool Runtime::quitRequested() { return State().quit; }
// Only raises a flag; a frame in progress still runs to its end.
void Runtime::RequestQuit() { State().quit = true; }

}  // namespace engine

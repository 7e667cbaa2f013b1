#pragma once
// Resumable routines: C++20 coroutines that a behaviour starts and the engine resumes at frame
// step 6 once their wait is over. A routine function returns `Routine` and uses co_await on the
// waits below.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;

/// Handle to a started routine; reads as finished once the routine ended or was stopped.
struct RoutineHandle {
  std::uint32_t id = 0;
  bool IsRunning() const;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind : std::uint8_t { None, NextFrame, Seconds, RealSeconds, Until, Routine };
  Kind kind = Kind::None;
  double until = 0;                ///< game or unscaled time to reach (Seconds, RealSeconds)
  std::function<bool()> condition; ///< Until: resume once it returns true
  std::uint32_t routine = 0;       ///< Routine: resume once that routine has ended
};

/// Waits `seconds` of scaled game time.
struct WaitForSeconds { float seconds; };
/// Waits `seconds` of unscaled time.
struct WaitForSecondsRealtime { float seconds; };
/// Waits until the next frame's step 6.
struct NextFrame {};
/// Waits until `condition` returns true (checked at step 6 of each following frame).
struct WaitUntil { std::function<bool()> condition; };
/// Waits while `condition` returns true.
struct WaitWhile { std::function<bool()> condition; };

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(WaitWhile w);
    /// Waits for another started routine to end (returns at once when it already has).
    Awaiter await_transform(RoutineHandle other);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Gives up ownership of the coroutine frame (to the scheduler).
  std::coroutine_handle<promise_type> Release() { return std::exchange(_handle, nullptr); }
  bool valid() const { return static_cast<bool>(_handle); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
  std::coroutine_handle<promise_type> _handle;
};

/// Owns every running routine and resumes them at frame step 6.
class RoutineScheduler {
 public:
  /// Starts `routine` for `owner` (see Behaviour::StartCoroutine).
  static RoutineHandle Start(Behaviour& owner, Routine routine);
  static void Stop(RoutineHandle handle);
  static void StopAll(const Behaviour& owner);
  static bool IsRunning(std::uint32_t id);
  /// Frame step 6: resumes every routine whose wait is over, in start order.
  static void ResumeReady();
  /// Destroys every routine (end of a run).
  static void Clear();
  static std::size_t Count();

 private:
  /// Ends the routine at `index`; its frame is destroyed at once unless it is running.
  static void Kill(std::size_t index);
  static void Step(std::size_t index);
};

}  // namespace engine

#pragma once
// Registry of reset functions for state that outlives a scene load (registries, singletons,
// counters). Every run (a test, a scenario, `camp play`) starts with ResetAll().
#include <functional>
#include <tuple>

namespace engine {

class Statics {
 public:
  /// Adds a reset function; returns true so it can initialise a static flag. Functions run in
  /// registration order.
  static bool Register(std::function<void()> reset);
  /// Run-reset state in one line: every run starts with each of `values` set back to the value
  /// it holds at this call (from a static initialiser: its initial value). Returns true:
  ///     static inline engine::Ref<Pause> _instance;
  ///     static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_instance);
  template <class... T>
  static bool ResetEachRun(T&... values) {
    return Register([&values..., initial = std::tuple<T...>(values...)] {
      std::apply([&](const T&... first) { ((values = first), ...); }, initial);
    });
  }
  /// The run state of type T (a service's private struct): one instance for the process, set back
  /// to T{} when every run begins. Use one type per state:
  ///     HapticState& State() { return engine::Statics::RunState<HapticState>(); }
  template <class T>
  static T& RunState() {
    static T state;
    static const bool registered = Register([] { state = T{}; });
    (void)registered;
    return state;
  }
  /// Runs every registered reset function.
  static void ResetAll();
};

}  // namespace engine

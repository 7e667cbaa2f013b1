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
  /// Runs every registered reset function.
  static void ResetAll();
};

}  // namespace engine

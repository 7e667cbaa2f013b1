#pragma once
// Registry of reset functions for state that outlives a scene load (registries, singletons,
// counters). Every run (a test, a scenario, `camp play`) starts with ResetAll().
#include <functional>

namespace engine {

class Statics {
 public:
  /// Adds a reset function; returns true so it can initialise a static flag. Functions run in
  /// registration order.
  static bool Register(std::function<void()> reset);
  /// Runs every registered reset function.
  static void ResetAll();
};

}  // namespace engine

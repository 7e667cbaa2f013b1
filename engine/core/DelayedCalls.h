#pragma once
// Delayed invocation of a registered operation by name (Behaviour::Invoke), advanced at frame
// step 7 after the tweens. Calls are made in the order they fall due, then in request order.
#include <string_view>

namespace engine {

class Behaviour;

class DelayedCalls {
 public:
  /// Calls `method` (a registered no-argument operation of the behaviour's type) once `delay`
  /// seconds of game time have passed. Unknown operations are logged and ignored.
  static void Schedule(Behaviour& target, std::string_view method, float delay);
  static void Cancel(const Behaviour& target, std::string_view method);
  static bool IsPending(const Behaviour& target, std::string_view method);
  /// Makes the due calls (target gone or its object inactive: dropped).
  static void Advance();
};

}  // namespace engine

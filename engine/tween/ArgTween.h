#pragma once
// The small tween library driven by named arguments: move an object to a world position, shake or
// punch its scale. Keys (any case):
//   "position"          MoveTo: Vector3, or a Transform / GameObject whose position is read now
//   "amount"            ShakeScale, PunchScale: Vector3, the largest change of the scale
//   "time"              seconds (default 1)
//   "easetype"          Ease, or its name ("linear", "OutBack"...); MoveTo only (default: the fluent library's, OutQuad unless the project sets another)
//   "delay"             seconds before it starts (default 0)
//   "ignoretimescale"   bool: run on unscaled time (default false)
//   "oncomplete"        name of a registered operation called at the end on every behaviour of
//                       the receiver that has one
//   "oncompleteparams"  the operation's argument (number, bool, string, vector or object)
//   "oncompletetarget"  GameObject that receives "oncomplete" (default: the tweened object)
// A wrong key or value type logs an error naming it and makes no tween; a null object logs a
// warning. The tween's target is the object's transform, so Tweens::Kill on it stops the tween.
// A shake or punch replaces one still running on the same object and starts from its rest scale.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;

/// One argument value. Strings are views: the text must outlive the call (literals do).
using TweenArg = std::variant<bool, int, float, double, Vector3, Ease, std::string_view, Object*>;

/// Up to 12 named arguments, kept inline (making one allocates nothing).
class TweenArgs {
 public:
  static constexpr std::size_t kCapacity = 12;
  TweenArgs() = default;
  TweenArgs(std::initializer_list<std::pair<std::string_view, TweenArg>> items);
  /// Adds or replaces an argument; past the capacity it logs an error and is dropped.
  TweenArgs& Set(std::string_view key, TweenArg value);
  /// The value of `key` (compared without case), or null.
  const TweenArg* Find(std::string_view key) const;
  std::size_t size() const { return _count; }
  const std::pair<std::string_view, TweenArg>& operator[](std::size_t i) const { return _items[i]; }

 private:
  std::array<std::pair<std::string_view, TweenArg>, kCapacity> _items{};
  std::size_t _count = 0;
};

class ArgTween {
 public:
  /// Moves the object's world position to "position" over "time".
  static Tween MoveTo(GameObject* object, const TweenArgs& args);
  /// Jolts the local scale by random offsets within "amount" that die down over "time", then
  /// puts it back exactly.
  static Tween ShakeScale(GameObject* object, const TweenArgs& args);
  /// Swings the local scale out by up to "amount" and back, settling on the start scale.
  static Tween PunchScale(GameObject* object, const TweenArgs& args);
};

}  // namespace engine

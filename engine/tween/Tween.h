#pragma once
// Handles to running tweens and sequences, and their fluent settings. A handle is a generation-
// checked id: passed by value, kept as long as wanted, and inert once its tween has finished or
// been killed (every call on it is then a no-op). Tweens are made by the functions in Tweens.h.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SmallFunction.h"

namespace engine {

class Object;

/// How a looping tween starts each repetition.
enum class LoopType : std::uint8_t {
  Restart,      ///< from the start value again
  Yoyo,         ///< forwards, then backwards, alternately
  Incremental,  ///< from where the previous repetition ended, adding the same change again
};

/// Which frame step advances a tween.
enum class UpdateType : std::uint8_t {
  Normal,  ///< with the frame's tweens, after routines (default)
  Fixed,   ///< in every physics step, by the fixed step
  Late,    ///< after LateUpdate
};

/// How a rotation tween reads its end value (Euler angles in degrees).
enum class RotateMode : std::uint8_t {
  Fast,           ///< to that orientation, the shortest way round (default)
  FastBeyond360,  ///< interpolates the Euler angles themselves, so 720 turns twice
  LocalAxisAdd,   ///< adds the angles about the object's own axes, from wherever it is
};

/// Callbacks of a tween; captures up to 48 bytes are stored without a heap allocation.
using TweenCallback = SmallFunction<void(), 48>;

/// Id of one tween record; 0 is never a tween.
struct TweenHandle {
  std::uint32_t index = 0;  ///< store slot + 1
  std::uint32_t generation = 0;
  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;
};

/// Settings shared by tweens and sequences. Each returns the handle for chaining. Set them in the
/// call that makes the tween: a tween reads its delay, duration and update type when it starts.
template <class Self>
class TweenSettings {
 public:
  /// Seconds to wait before starting; the start value is read when the wait ends.
  Self& SetDelay(float seconds);
  /// String or integer id for Tweens::Kill / Complete by id (one id per tween; a new one replaces it).
  Self& SetId(std::string_view id);
  Self& SetId(std::int64_t id);
  /// Object whose destruction kills the tween quietly and that Kill / Complete by target find.
  /// Null clears it.
  Self& SetTarget(Object* target);
  /// Frame step that advances the tween; with `ignoreTimeScale` it runs on unscaled time
  /// (fixed-step tweens always advance by the fixed step).
  Self& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
  Self& SetUpdate(bool ignoreTimeScale);
  /// Called after every step in which the tween changed its value.
  Self& OnUpdate(TweenCallback callback);
  /// Called once when the tween reaches its end (or is completed); never when it is killed.
  Self& OnComplete(TweenCallback callback);

  /// True until the tween has finished or been killed.
  bool IsActive() const;
  /// Stops the tween where it is; with `complete` it first jumps to the end (and calls OnComplete).
  void Kill(bool complete = false);
  /// Jumps to the end value, calls OnComplete and ends the tween. Endless loops end at the end
  /// of the current repetition.
  void Complete();

  TweenHandle handle() const { return _handle; }
  explicit operator bool() const { return IsActive(); }

 protected:
  TweenSettings() = default;
  explicit TweenSettings(TweenHandle h) : _handle(h) {}
  TweenHandle _handle;
};

/// One tween of a value.
class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;
  explicit Tween(TweenHandle h) : TweenSettings(h) {}

  /// Easing curve (default: Tweens::DefaultEase(), OutQuad unless the project sets another).
  Tween& SetEase(Ease ease);
  /// Makes this a "from" tween: `start` is written to the target at once, in this call, and the
  /// tween runs from it to its end value instead of reading a start value when it starts.
  /// Vector form: moves (world, local, jumps) and scales. Float form: float value tweens (fades,
  /// fills, slider values, To), one-axis moves, uniform scales. Refused with a warning for other
  /// kinds and for a tween that has already started.
  Tween& From(const Vector3& start);
  Tween& From(float start);
  /// Plays `loops` times in all (-1: without end), each repetition as `type` says.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Reads the duration argument as a speed (units, or degrees for rotations, per second); the
  /// duration is worked out from the distance when the tween starts.
  Tween& SetSpeedBased(bool speedBased = true);
};

/// A timeline of tweens, intervals and callbacks. Tweens added to it are played by it (their own
/// update type is ignored); add a tween in the same call that makes it.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(TweenHandle h) : TweenSettings(h) {}

  /// Adds `tween` at the end of the timeline.
  Sequence& Append(const Tween& tween);
  Sequence& Append(const Sequence& sequence);
  /// Adds `tween` at the start time of the item added last.
  Sequence& Join(const Tween& tween);
  /// Adds `tween` at `atSeconds` from the start of the timeline.
  Sequence& Insert(float atSeconds, const Tween& tween);
  /// Adds a pause of `seconds` at the end.
  Sequence& AppendInterval(float seconds);
  /// Adds a callback at the end of the timeline.
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float atSeconds, TweenCallback callback);

  /// Length of the timeline in seconds (delay excluded).
  float Duration() const;
  operator Tween() const { return Tween(_handle); }
};

extern template class TweenSettings<Tween>;
extern template class TweenSettings<Sequence>;

/// For a routine: `co_await WaitForTween(t)` resumes once the tween has finished or been killed.
WaitUntil WaitForTween(const Tween& tween);

}  // namespace engine

#pragma once
// The fluent tweening library: makes tweens of transforms and plain values, sequences and delayed
// calls, and stops them by target or id. A tween reads its start value when it starts (after its
// delay), runs on the frame step of its update type (Runtime.h) and is killed quietly as soon as
// its target object is gone. Making a tween of a null target logs a warning and returns an
// inactive handle. Times are seconds, angles degrees, positions world units.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

/// Accessors of generic value tweens. Setters run only while the tween's target (if any) is alive,
/// so they may capture raw pointers to it. Setters of float tweens keep captures of up to 16
/// bytes inline; the others up to 48.
using FloatGetter = SmallFunction<float(), 48>;
using FloatSetter = SmallFunction<void(float), 16>;
using IntGetter = SmallFunction<int(), 48>;
using IntSetter = SmallFunction<void(int), 48>;
using Vector3Getter = SmallFunction<Vector3(), 48>;
using Vector3Setter = SmallFunction<void(const Vector3&), 48>;
using ColorGetter = SmallFunction<Color(), 48>;
using ColorSetter = SmallFunction<void(const Color&), 48>;

class Tweens {
 public:
  // Transforms: the tween's target is the transform.
  static Tween Move(Transform* transform, const Vector3& to, float duration);
  static Tween LocalMove(Transform* transform, const Vector3& to, float duration);
  /// Moves one world axis (0 x, 1 y, 2 z) and leaves the others free.
  static Tween MoveAxis(Transform* transform, int axis, float to, float duration);
  static Tween LocalMoveAxis(Transform* transform, int axis, float to, float duration);
  static Tween MoveX(Transform* t, float to, float duration) { return MoveAxis(t, 0, to, duration); }
  static Tween MoveY(Transform* t, float to, float duration) { return MoveAxis(t, 1, to, duration); }
  static Tween MoveZ(Transform* t, float to, float duration) { return MoveAxis(t, 2, to, duration); }
  /// Local move to `to` with `jumps` arcs of `height` above the straight path.
  static Tween LocalJump(Transform* transform, const Vector3& to, float height, int jumps, float duration);
  /// World-space jump: moves the world position to `worldTo` with `jumps` arcs of `height` world
  /// units above the straight path (along world up), whatever the transform's parent does meanwhile.
  static Tween Jump(Transform* transform, const Vector3& worldTo, float height, int jumps, float duration);
  /// Rotates the world rotation towards Euler angles `to`.
  static Tween Rotate(Transform* transform, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* transform, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);
  /// Turns the transform so +z points at `worldPoint` (read when the tween starts).
  static Tween LookAt(Transform* transform, const Vector3& worldPoint, float duration,
                      const Vector3& up = Vector3(0, 1, 0));
  /// Local scale.
  static Tween Scale(Transform* transform, const Vector3& to, float duration);
  static Tween Scale(Transform* transform, float to, float duration) { return Scale(transform, Vector3(to), duration); }

  // Plain values through a getter (read at the start) and a setter (called every step). Without a
  // target the tween runs until it ends or is killed by handle or id.
  static Tween To(FloatGetter getter, FloatSetter setter, float to, float duration);
  static Tween To(Object* target, FloatGetter getter, FloatSetter setter, float to, float duration);
  /// Integer values are rounded to the nearest integer at every step.
  static Tween ToInt(IntGetter getter, IntSetter setter, int to, float duration);
  static Tween ToInt(Object* target, IntGetter getter, IntSetter setter, int to, float duration);
  static Tween ToVector3(Object* target, Vector3Getter getter, Vector3Setter setter, const Vector3& to, float duration);
  static Tween ToColor(Object* target, ColorGetter getter, ColorSetter setter, const Color& to, float duration);

  /// Calls `callback` once after `delay` seconds; by default on unscaled time, so it also fires
  /// while the game is paused by a zero time scale. Give it a target to drop it with its owner.
  static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);
  /// An empty timeline that starts playing at the next tween step.
  static Sequence CreateSequence();

  /// Kills (or completes, then kills) every tween and sequence whose target is `target`; returns
  /// how many. Costs in proportion to that number. Tweens inside a sequence are left to it.
  static int Kill(const Object* target, bool complete = false);
  /// Same, by id; ids are global, so every tween with the id is stopped, whatever its target.
  static int Kill(std::string_view id, bool complete = false);
  static int Kill(std::int64_t id, bool complete = false);
  static int Complete(const Object* target) { return Kill(target, true); }
  static int Complete(std::string_view id) { return Kill(id, true); }
  static int Complete(std::int64_t id) { return Kill(id, true); }
  /// The ease of tweens made from now on that set none. Each run starts with the project's
  /// "defaultEase" (assets/project.json; OutQuad when not given).
  static void SetDefaultEase(Ease ease);
  static Ease DefaultEase();

  /// True when a tween or sequence with this target is active.
  static bool IsTweening(const Object* target);
  /// Tweens and sequences running (not counting those inside sequences).
  static int ActiveCount();
};

}  // namespace engine

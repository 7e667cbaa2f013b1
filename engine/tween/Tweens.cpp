/*
 * Turns each request for a tween into a pooled record in TweenStore and hands back a handle to it.
 * Arguments are checked first, so a refused call logs a warning, returns an empty Tween and takes
 * no slot. An accepted call goes through TweenStore::Create, which puts the record on the Normal
 * lane at once. The end value and accessors are then written into its Hot and Cold parts, and this
 * has to be done before the lane steps next. Start values are not read here, and the kill and
 * query functions at the end go straight to the store.
 */
#include "engine/tween/Tweens.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/TweenStore.h"

namespace engine {

using namespace tween_detail;

namespace {

// The initializer does the work: the names are registered while static objects are set up, before
// main normally runs. LoopType is registered only if the call for Ease returned true, because of
// the &&. A new enumerator needs its own entry here.
const bool kRegistered =
    RegisterEnum<Ease>("Ease", {{"Linear", Ease::Linear},       {"InSine", Ease::InSine},
                                {"OutSine", Ease::OutSine},     {"InOutSine", Ease::InOutSine},
                                {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
                                {"InOutQuad", Ease::InOutQuad}, {"InBack", Ease::InBack},
                                {"OutBack", Ease::OutBack},     {"InOutBack", Ease::InOutBack},
                                {"InExpo", Ease::InExpo},       {"OutExpo", Ease::OutExpo},
                                {"InOutExpo", Ease::InOutExpo}}) &&
    RegisterEnum<LoopType>("LoopType", {{"Restart", LoopType::Restart},
                                        {"Yoyo", LoopType::Yoyo},
                                        {"Incremental", LoopType::Incremental}});

// The result is always false and callers drop it: `return Refuse("Move"), Tween();` logs first,
// then yields the empty Tween through the comma operator.
bool Refuse(const char* what) {
  Debug::LogWarning(std::string("Tweens.") + what + ": the target is null; no tween was made.");
  return false;
}

// A transform tween whose end value is `end` (xyz) with `w` in the fourth channel.
Tween MakeTransformTween(TweenKind kind, Transform* t, const Vector3& end, float duration, float w = 0) {
  const std::uint32_t slot = TweenStore::Create(kind, t, duration);
  Cold& c = TweenStore::ColdOf(slot);
  // The raw pointer can be kept because the same transform went to Create as the target, so its
  // destruction kills the record. Callers have already ruled out null.
  c.transform = t;
  // The fourth channel is the arc height for jumps and stays 0 for the other kinds.
  c.v1 = Vector4(end, w);
  return Tween(TweenStore::HandleOf(slot));
}

}  // namespace

Tween Tweens::Move(Transform* t, const Vector3& to, float duration) {
  if (!t) return Refuse("Move"), Tween();
  return MakeTransformTween(TweenKind::Move, t, to, duration);
}

Tween Tweens::LocalMove(Transform* t, const Vector3& to, float duration) {
  if (!t) return Refuse("LocalMove"), Tween();
  return MakeTransformTween(TweenKind::LocalMove, t, to, duration);
}

namespace {
// Shared by the world and local axis moves; `what` only names the public function in the warnings.
Tween MakeAxisMove(TweenKind kind, Transform* t, int axis, float to, float duration, const char* what) {
  if (!t) return Refuse(what), Tween();
  // Must come before the narrowing to 8 bits below, where 256 would wrap to 0 and silently move x.
  if (axis < 0 || axis > 2) {
    Debug::LogWarning(std::string("Tweens.") + what + ": axis must be 0 (x), 1 (y) or 2 (z); no tween was made.");
    return Tween();
  }
  const std::uint32_t slot = TweenStore::Create(kind, t, duration);
  Cold& c = TweenStore::ColdOf(slot);
  c.transform = t;
  c.axis = static_cast<std::uint8_t>(axis);
  // A single axis is a scalar kind, so its end goes into the Hot record and v1 stays unused.
  TweenStore::HotOf(slot).to = to;
  return Tween(TweenStore::HandleOf(slot));
}
}  // namespace

Tween Tweens::MoveAxis(Transform* t, int axis, float to, float duration) {
  return MakeAxisMove(TweenKind::MoveAxis, t, axis, to, duration, "MoveAxis");
}

Tween Tweens::LocalMoveAxis(Transform* t, int axis, float to, float duration) {
  return MakeAxisMove(TweenKind::LocalMoveAxis, t, axis, to, duration, "LocalMoveAxis");
}

Tween Tweens::LocalJump(Transform* t, const Vector3& to, float height, int jumps, float duration) {
  if (!t) return Refuse("LocalJump"), Tween();
  Tween tween = MakeTransformTween(TweenKind::LocalJump, t, to, duration, height);
  // Zero or negative counts become one arc, so -2 gives 1 and 3 stays 3. The handle was made just
  // above, so Slot finds a live record.
  TweenStore::ColdOf(TweenStore::Slot(tween.handle())).jumps = std::max(1, jumps);
  return tween;
}

// Stores the same fields as LocalJump; the kind alone tells the step that the end is a world
// position.
Tween Tweens::Jump(Transform* t, const Vector3& worldTo, float height, int jumps, float duration) {
  if (!t) return Refuse("Jump"), Tween();
  Tween tween = MakeTransformTween(TweenKind::Jump, t, worldTo, duration, height);
  TweenStore::ColdOf(TweenStore::Slot(tween.handle())).jumps = std::max(1, jumps);
  return tween;
}

namespace {
// The end is kept as Euler degrees, not turned into a quaternion, in which 360 degrees about y
// would be the same rotation as 0. The mode is stored beside it for the step to use. Needs a
// non-null transform.
Tween MakeRotation(TweenKind kind, Transform* t, const Vector3& to, float duration, RotateMode mode) {
  Tween tween = MakeTransformTween(kind, t, to, duration);
  TweenStore::ColdOf(TweenStore::Slot(tween.handle())).rotateMode = mode;
  return tween;
}
}  // namespace

Tween Tweens::Rotate(Transform* t, const Vector3& to, float duration, RotateMode mode) {
  if (!t) return Refuse("Rotate"), Tween();
  return MakeRotation(TweenKind::Rotate, t, to, duration, mode);
}

Tween Tweens::LocalRotate(Transform* t, const Vector3& to, float duration, RotateMode mode) {
  if (!t) return Refuse("LocalRotate"), Tween();
  return MakeRotation(TweenKind::LocalRotate, t, to, duration, mode);
}

Tween Tweens::LookAt(Transform* t, const Vector3& worldPoint, float duration, const Vector3& up) {
  if (!t) return Refuse("LookAt"), Tween();
  Tween tween = MakeTransformTween(TweenKind::LookAt, t, worldPoint, duration);
  // v0 normally holds a start value; for this kind it carries the up vector until then.
  TweenStore::ColdOf(TweenStore::Slot(tween.handle())).v0 = Vector4(up, 0);  // read at the start
  return tween;
}

Tween Tweens::Scale(Transform* t, const Vector3& to, float duration) {
  if (!t) return Refuse("Scale"), Tween();
  return MakeTransformTween(TweenKind::Scale, t, to, duration);
}

Tween Tweens::To(FloatGetter getter, FloatSetter setter, float to, float duration) {
  if (!getter || !setter) {
    Debug::LogWarning("Tweens.To: a getter and a setter are needed; no tween was made.");
    return Tween();
  }
  const std::uint32_t slot = TweenStore::Create(TweenKind::Float, nullptr, duration);
  Hot& h = TweenStore::HotOf(slot);
  h.to = to;
  // The setter sits in the Hot record because it runs on every step, while the getter, needed only
  // for the start value, goes to the Cold one.
  h.setFloat = std::move(setter);
  TweenStore::ColdOf(slot).access = FloatAccess{std::move(getter)};
  return Tween(TweenStore::HandleOf(slot));
}

Tween Tweens::To(Object* target, FloatGetter getter, FloatSetter setter, float to, float duration) {
  // A null target is refused rather than passed on, since the overload without a target would make
  // a tween that no object's destruction could stop.
  if (!target) return Refuse("To"), Tween();
  return To(std::move(getter), std::move(setter), to, duration).SetTarget(target);
}

Tween Tweens::ToInt(IntGetter getter, IntSetter setter, int to, float duration) {
  if (!getter || !setter) {
    Debug::LogWarning("Tweens.ToInt: a getter and a setter are needed; no tween was made.");
    return Tween();
  }
  const std::uint32_t slot = TweenStore::Create(TweenKind::Int, nullptr, duration);
  Cold& c = TweenStore::ColdOf(slot);
  // Kept as an int, because a float can't hold every large value: 16777217 would become 16777216.
  c.intTo = to;
  c.access = IntAccess{std::move(getter), std::move(setter)};
  return Tween(TweenStore::HandleOf(slot));
}

Tween Tweens::ToInt(Object* target, IntGetter getter, IntSetter setter, int to, float duration) {
  if (!target) return Refuse("ToInt"), Tween();
  return ToInt(std::move(getter), std::move(setter), to, duration).SetTarget(target);
}

Tween Tweens::ToVector3(Object* target, Vector3Getter getter, Vector3Setter setter, const Vector3& to, float duration) {
  if (!target) return Refuse("ToVector3"), Tween();
  if (!getter || !setter) {
    Debug::LogWarning("Tweens.ToVector3: a getter and a setter are needed; no tween was made.");
    return Tween();
  }
  // Shares the Vector kind with ToColor; the alternative held in `access` tells the two apart.
  const std::uint32_t slot = TweenStore::Create(TweenKind::Vector, target, duration);
  Cold& c = TweenStore::ColdOf(slot);
  c.v1 = Vector4(to, 0);
  c.access = Vec3Access{std::move(getter), std::move(setter)};
  return Tween(TweenStore::HandleOf(slot));
}

Tween Tweens::ToColor(Object* target, ColorGetter getter, ColorSetter setter, const Color& to, float duration) {
  if (!target) return Refuse("ToColor"), Tween();
  if (!getter || !setter) {
    Debug::LogWarning("Tweens.ToColor: a getter and a setter are needed; no tween was made.");
    return Tween();
  }
  const std::uint32_t slot = TweenStore::Create(TweenKind::Vector, target, duration);
  Cold& c = TweenStore::ColdOf(slot);
  // All four channels are used, so alpha is tweened along with the color.
  c.v1 = Vector4(to.r, to.g, to.b, to.a);
  c.access = ColorAccess{std::move(getter), std::move(setter)};
  return Tween(TweenStore::HandleOf(slot));
}

// The record has no duration, so it finishes as soon as the delay has passed, and the callback
// runs as its onComplete. A negative delay counts as 0.
Tween Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  const std::uint32_t slot = TweenStore::Create(TweenKind::Call, nullptr, 0);
  TweenStore::HotOf(slot).delay = std::max(0.0f, delay);
  TweenStore::ColdOf(slot).onComplete = std::move(callback);
  // Create starts records on the scaled clock, so unscaled time has to be asked for.
  if (ignoreTimeScale) TweenStore::SetUnscaled(slot, true);
  return Tween(TweenStore::HandleOf(slot));
}

// Starts with zero duration and no entries; items are added later through the returned Sequence.
Sequence Tweens::CreateSequence() {
  return Sequence(TweenStore::HandleOf(TweenStore::Create(TweenKind::Sequence, nullptr, 0)));
}

void Tweens::SetDefaultEase(Ease ease) { TweenStore::SetDefaultEase(ease); }
Ease Tweens::DefaultEase() { return TweenStore::DefaultEase(); }

// A literal 0 is ambiguous between this overload and the integer id one, so pass std::int64_t{0}
// for id 0.
int Tweens::Kill(const Object* target, bool complete) { return TweenStore::KillTarget(target, complete); }
int Tweens::Kill(std::string_view id, bool complete) { return TweenStore::KillId(id, complete); }
int Tweens::Kill(std::int64_t id, bool complete) { return TweenStore::KillId(id, complete); }
bool Tweens::IsTweening(const Object* target) { return TweenStore::HasTarget(target); }
int Tweens::ActiveCount() { return TweenStore::ActiveCount(); }

}  // namespace engine

/*
 * Turns calls on tween and sequence handles into changes to the records they name. A setter first
 * resolves its handle to a slot, does nothing if that tween has ended, and returns the object it
 * was called on for chaining. Changes that touch the lanes, the target index or the clock go
 * through TweenStore, while simple settings are written straight into the hot or cold part of the
 * record. Items reach a sequence through AddAt, which leaves the bookkeeping to the store; a plain
 * interval only lengthens the timeline.
 */
#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenStore.h"

namespace engine {

using namespace tween_detail;

namespace {

// The slot of a handle whose tween has not finished; kNone otherwise.
std::uint32_t LiveSlot(TweenHandle handle) {
  // Slot() still accepts a finished tween until its record is freed, so the dead flag is tested as
  // well.
  const std::uint32_t slot = TweenStore::Slot(handle);
  return slot != kNone && !(TweenStore::HotOf(slot).flags & kDead) ? slot : kNone;
}

}  // namespace

template <class Self>
Self& TweenSettings<Self>::SetDelay(float seconds) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) TweenStore::SetDelay(slot, seconds);
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenSettings<Self>::SetId(std::string_view id) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) {
    Cold& c = TweenStore::ColdOf(slot);
    // 1 marks a string id, 2 an integer one. KillId compares the kind first, so a value left in
    // the other field by an earlier call never matches.
    c.idKind = 1;
    c.idString.assign(id);
  }
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenSettings<Self>::SetId(std::int64_t id) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) {
    Cold& c = TweenStore::ColdOf(slot);
    c.idKind = 2;
    c.idInt = id;
  }
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenSettings<Self>::SetTarget(Object* target) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) TweenStore::SetTarget(slot, target);
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenSettings<Self>::SetUpdate(UpdateType type, bool ignoreTimeScale) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) TweenStore::SetUpdate(slot, type, ignoreTimeScale);
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenSettings<Self>::SetUpdate(bool ignoreTimeScale) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) TweenStore::SetUnscaled(slot, ignoreTimeScale);
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenSettings<Self>::OnUpdate(TweenCallback callback) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) {
    Hot& h = TweenStore::HotOf(slot);
    // The short paths of TweenStore::Step do not call onUpdate, so a tween already on one must go
    // back to the general path. Removing the callback later leaves it there.
    if (callback) h.flags = (h.flags | kHasUpdate) & ~kShortPaths;
    else h.flags &= ~kHasUpdate;
    TweenStore::ColdOf(slot).onUpdate = std::move(callback);
  }
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenSettings<Self>::OnComplete(TweenCallback callback) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) TweenStore::ColdOf(slot).onComplete = std::move(callback);
  return static_cast<Self&>(*this);
}

template <class Self>
bool TweenSettings<Self>::IsActive() const {
  return TweenStore::IsActive(_handle);
}

template <class Self>
void TweenSettings<Self>::Kill(bool complete) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) TweenStore::Kill(slot, complete);
}

template <class Self>
void TweenSettings<Self>::Complete() {
  Kill(true);
}

// The member templates are defined in this source file, so these two instantiations supply the
// code that the extern template declarations in the header refer to.
template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

Tween& Tween::SetEase(Ease ease) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) TweenStore::HotOf(slot).ease = ease;
  return *this;
}

namespace {

// Slot of a tween that may still be given a start value; warns and gives kNone otherwise.
std::uint32_t FromSlot(TweenHandle handle) {
  const std::uint32_t slot = LiveSlot(handle);
  if (slot == kNone) return kNone;
  if (TweenStore::HotOf(slot).flags & kStarted) {
    Debug::LogWarning("Tween.From: the tween has already started; give its start value when making it.");
    return kNone;
  }
  return slot;
}

void RefuseFrom(const char* form) {
  Debug::LogWarning(std::string("Tween.From(") + form + "): this kind of tween takes no start value of that form; it starts from its current value.");
}

}  // namespace

Tween& Tween::From(const Vector3& start) {
  const std::uint32_t slot = FromSlot(_handle);
  if (slot == kNone) return *this;
  Hot& h = TweenStore::HotOf(slot);
  Cold& c = TweenStore::ColdOf(slot);
  switch (h.kind) {
    case TweenKind::Move:
    case TweenKind::Jump: c.transform->SetPosition(start); break;
    case TweenKind::LocalMove:
    case TweenKind::LocalJump: c.transform->SetLocalPosition(start); break;
    case TweenKind::Scale: c.transform->SetLocalScale(start); break;
    default: RefuseFrom("Vector3"); return *this;
  }
  // Start sees kFromGiven and keeps this v0 instead of reading the transform, even if something
  // moved it during the delay.
  c.v0 = Vector4(start, 0);
  h.flags |= kFromGiven;
  return *this;
}

Tween& Tween::From(float start) {
  const std::uint32_t slot = FromSlot(_handle);
  if (slot == kNone) return *this;
  Hot& h = TweenStore::HotOf(slot);
  Cold& c = TweenStore::ColdOf(slot);
  switch (h.kind) {
    case TweenKind::Scale: return From(Vector3(start));
    case TweenKind::Float:
      h.from = start;
      h.setFloat(start);
      break;
    case TweenKind::MoveAxis:
    case TweenKind::LocalMoveAxis: {
      const bool world = h.kind == TweenKind::MoveAxis;
      // Only the tweened axis is replaced: with axis 0, a start of 3 at (1, 5, 2) gives (3, 5, 2).
      Vector3 p = world ? c.transform->position() : c.transform->localPosition();
      p[c.axis] = start;
      if (world) c.transform->SetPosition(p);
      else c.transform->SetLocalPosition(p);
      h.from = start;
      break;
    }
    default: RefuseFrom("float"); return *this;
  }
  h.flags |= kFromGiven;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) {
    Hot& h = TweenStore::HotOf(slot);
    // The sequence worked out its length from the child's loops when it was added, so a later
    // change would make the child outrun it.
    if (h.flags & kNested) {
      Debug::LogWarning("Tween.SetLoops: the tween is already in a sequence; set its loops before adding it.");
      return *this;
    }
    if (h.kind == TweenKind::Sequence) {
      Debug::LogWarning("Tween.SetLoops: a sequence plays once; its loops are not changed.");
      return *this;
    }
    // Negative counts become -1, endless, and 0 becomes 1, so -5 gives -1 while 3 stays 3.
    h.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    // The short paths know a single play only; from here on Locate has to work out the repetition.
    h.flags &= ~kShortPaths;
    h.loopType = type;
  }
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  if (const std::uint32_t slot = LiveSlot(_handle); slot != kNone) {
    Hot& h = TweenStore::HotOf(slot);
    // Once started, the duration has already been converted; once nested, the sequence has counted
    // it as seconds.
    if (h.flags & (kStarted | kNested)) return *this;
    if (h.kind == TweenKind::Sequence || h.kind == TweenKind::Call) return *this;  // nothing to measure
    if (speedBased) h.flags |= kSpeedBased;
    else h.flags &= ~kSpeedBased;
  }
  return *this;
}

namespace {

bool AddAt(TweenHandle sequence, TweenHandle child, double at) {
  const std::uint32_t s = LiveSlot(sequence);
  const std::uint32_t c = LiveSlot(child);
  if (s == kNone) return false;
  if (c == kNone) {
    Debug::LogWarning("Sequence: the tween to add is not active; nothing was added.");
    return false;
  }
  return TweenStore::AddToSequence(s, c, at);
}

// For a sequence the duration field is the end of its latest item, kept up to date as items are
// added.
double EndOf(TweenHandle sequence) {
  const std::uint32_t s = LiveSlot(sequence);
  return s == kNone ? 0 : TweenStore::HotOf(s).duration;
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  AddAt(_handle, tween.handle(), EndOf(_handle));
  return *this;
}

Sequence& Sequence::Append(const Sequence& sequence) {
  AddAt(_handle, sequence.handle(), EndOf(_handle));
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  const std::uint32_t s = LiveSlot(_handle);
  // Insert and AppendInterval move lastStart too, so a Join after an interval plays alongside the
  // pause.
  AddAt(_handle, tween.handle(), s == kNone ? 0 : TweenStore::ColdOf(s).lastStart);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  AddAt(_handle, tween.handle(), std::max(0.0f, atSeconds));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  const std::uint32_t s = LiveSlot(_handle);
  if (s == kNone) return *this;
  Hot& h = TweenStore::HotOf(s);
  // An interval makes no record and so bypasses AddToSequence, which is why the same check is
  // repeated here.
  if (h.flags & (kStarted | kNested)) {
    Debug::LogWarning("Sequence: items can only be added before the sequence starts and while it is not inside another one.");
    return *this;
  }
  // With a duration of 2, adding 0.5 leaves lastStart at 2 and the end at 2.5: a Join then starts
  // at 2, an Append at 2.5.
  TweenStore::ColdOf(s).lastStart = h.duration;
  h.duration += std::max(0.0f, seconds);
  return *this;
}

namespace {
// A callback item; dropped again when the sequence refuses it, so it never fires on its own.
void AddCall(TweenHandle sequence, TweenCallback callback, double at) {
  if (LiveSlot(sequence) == kNone) return;
  // A Call has no duration, so Locate reports it done the first time it is due and Finish runs the
  // callback stored as onComplete.
  const std::uint32_t slot = TweenStore::Create(TweenKind::Call, nullptr, 0);
  TweenStore::ColdOf(slot).onComplete = std::move(callback);
  if (!AddAt(sequence, TweenStore::HandleOf(slot), at)) TweenStore::Kill(slot, false);
}
}  // namespace

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  AddCall(_handle, std::move(callback), EndOf(_handle));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
  AddCall(_handle, std::move(callback), std::max(0.0f, atSeconds));
  return *this;
}

float Sequence::Duration() const { return static_cast<float>(EndOf(_handle)); }

WaitUntil WaitForTween(const Tween& tween) {
  // The lambda holds a copy of the handle, not the Tween, so the routine may outlive it. A handle
  // that names no running tween makes the condition true at once.
  return WaitUntil{[handle = tween.handle()] { return !TweenStore::IsActive(handle); }};
}

}  // namespace engine

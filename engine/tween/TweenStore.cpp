/*
 * Stores the tween records and advances the running ones in each frame step. Records sit in blocks
 * that never move; a generation count tells a reused slot from its former tween. A record outside
 * a sequence is listed in the lane of its update type, and one with a target is also linked into a
 * list for that target. Step walks a lane: Advance calls Start when the delay is over, Locate
 * turns time into repetition and progress, Apply writes the value and Finish ends the tween.
 * Ending only marks a record dead; Compact frees it after the walk, so slots stay valid inside
 * callbacks.
 */
#include "engine/tween/TweenStore.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"

namespace engine {

using namespace tween_detail;

namespace {

static_assert(sizeof(Hot) == 64, "the step reads one line per tween");
static_assert(offsetof(Cold, v1) + sizeof(Vector4) <= 64, "a transform tween's short path reads one cold line");

// The low 8 bits of a slot pick the entry in a block and the rest pick the block: slot 300 is
// entry 44 of block 1.
constexpr std::uint32_t kBlockBits = 8;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
constexpr int kLanes = 3;

// Hot and cold parts are separate arrays, so a lane walk touches cold memory only where it must. A
// block is never moved or released, which keeps the Hot pointers in the lanes and references held
// across callbacks valid while more blocks are added.
struct Block {
  Hot hot[kBlockSize];
  Cold cold[kBlockSize];
};

// A lane keeps the record's address beside its slot, so the step reaches it with one load.
struct LaneItem {
  Hot* hot;
  std::uint32_t slot;
};

struct StoreState {
  std::vector<std::unique_ptr<Block>> blocks;
  std::uint32_t count = 0;  // slots ever made
  std::vector<std::uint32_t> freeSlots;
  std::vector<LaneItem> lanes[kLanes];
  bool laneDirty[kLanes] = {};
  std::vector<std::uint32_t> byTarget;  // first slot per object-table index
  // Records whose stop target was moved off the object they write (SetTarget): that object's
  // destruction must still end them. Rare, so a plain list scanned on destruction.
  struct Retargeted {
    ObjectId writes;
    std::uint32_t slot;
    std::uint32_t generation;
  };
  std::vector<Retargeted> retargeted;
  // Slots found by a Kill / Complete; one buffer per nesting level, since OnComplete may call them again.
  std::vector<std::vector<std::uint32_t>> found;
  int foundDepth = 0;
  double fixedNow = 0;  // time of the last physics step
  Ease defaultEase = kDefaultEase;
};

// Never destroyed: objects destroyed during program exit still report to it.
StoreState& S() {
  static StoreState* state = new StoreState;
  return *state;
}

void OnObjectDestroyed(ObjectId id);

// The project's "defaultEase" by name; the loader of project.json has checked it.
Ease ProjectEase() {
  const std::string& name = ProjectSettings::Current().defaultEase;
  if (const EnumInfo* info = TypeRegistry::FindEnum(typeid(Ease)))
    if (const long long* value = info->Find(name)) return static_cast<Ease>(*value);
  return kDefaultEase;
}

const bool kRegistered = Statics::Register([] { TweenStore::Clear(); }) && Object::AddDestroyListener(&OnObjectDestroyed);
const bool kHooked = Runtime::AddHook(FramePhase::FixedTweens, 0, [] { TweenStore::Step(UpdateType::Fixed); }) &&
                     Runtime::AddHook(FramePhase::Tweens, 0, [] { TweenStore::Step(UpdateType::Normal); }) &&
                     Runtime::AddHook(FramePhase::LateTweens, 0, [] { TweenStore::Step(UpdateType::Late); });

Hot& H(std::uint32_t slot) { return S().blocks[slot >> kBlockBits]->hot[slot & (kBlockSize - 1)]; }
Cold& C(std::uint32_t slot) { return S().blocks[slot >> kBlockBits]->cold[slot & (kBlockSize - 1)]; }

// Reads the clock that Step uses for the same lane, so that start times and step times can be
// subtracted. Outside a physics step the fixed lane answers with the time of the last one;
// `unscaled` makes no difference to that lane.
double ClockNow(UpdateType lane, bool unscaled) {
  if (lane == UpdateType::Fixed) return Time::inFixedTimeStep() ? Time::timeAsDouble() : S().fixedNow;
  return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

bool TargetGone(std::uint32_t slot) { return C(slot).target.index != 0 && !Object::IsAlive(C(slot).target); }

void RemoveFromLane(std::uint32_t slot, UpdateType lane) {
  // The record was made in this call chain, so it is found near the end.
  std::vector<LaneItem>& list = S().lanes[static_cast<int>(lane)];
  for (std::size_t i = list.size(); i-- > 0;)
    if (list[i].slot == slot) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// --- the by-target index: an intrusive list per object-table index -----------------------------

void LinkTarget(std::uint32_t slot) {
  StoreState& s = S();
  const std::uint32_t index = C(slot).target.index;
  // Grows to at least index + 1 and at least double, so rising indices do not resize each time:
  // index 6 on a size of 6 gives 12. New heads are kNone, an empty list.
  if (index >= s.byTarget.size()) s.byTarget.resize(std::max<std::size_t>(index + 1, s.byTarget.size() * 2), kNone);
  Cold& c = C(slot);
  c.prevByTarget = kNone;
  c.nextByTarget = s.byTarget[index];
  if (c.nextByTarget != kNone) C(c.nextByTarget).prevByTarget = slot;
  s.byTarget[index] = slot;
}

// Finds the list through the current target, so it must run before the target is changed.
void UnlinkTarget(std::uint32_t slot) {
  StoreState& s = S();
  const std::uint32_t index = C(slot).target.index;
  if (index == 0 || index >= s.byTarget.size()) return;
  Cold& c = C(slot);
  // Without a predecessor the slot is either the head of its list or not linked at all, and only
  // comparing it with the head can tell. This makes a second call harmless, as when MarkDead and
  // later Free both unlink a record.
  if (c.prevByTarget != kNone) C(c.prevByTarget).nextByTarget = c.nextByTarget;
  else if (s.byTarget[index] == slot) s.byTarget[index] = c.nextByTarget;
  else return;  // not linked
  if (c.nextByTarget != kNone) C(c.nextByTarget).prevByTarget = c.prevByTarget;
  c.prevByTarget = c.nextByTarget = kNone;
}

// --- life of a record ----------------------------------------------------------------------------

void MarkDead(std::uint32_t slot) {
  Hot& h = H(slot);
  if (h.flags & kDead) return;
  h.flags |= kDead;
  UnlinkTarget(slot);
  Cold& c = C(slot);
  // A nested record is in no lane; it keeps its slot until its sequence is freed.
  if (!(h.flags & kNested)) S().laneDirty[static_cast<int>(c.lane)] = true;
  if (h.kind == TweenKind::Sequence)
    for (const Entry& e : c.entries)
      if (!C(e.slot).free && C(e.slot).generation == e.generation) MarkDead(e.slot);
}

// Releases a record for reuse. Children go first, while the entry list that names them still
// exists; their generation is compared because the slot may since belong to another tween.
void Free(std::uint32_t slot) {
  Hot& h = H(slot);
  Cold& c = C(slot);
  if (c.free) return;
  if (h.kind == TweenKind::Sequence)
    for (const Entry& e : c.entries)
      if (C(e.slot).generation == e.generation) Free(e.slot);
  UnlinkTarget(slot);
  h.setFloat.Reset();
  c.onUpdate.Reset();
  c.onComplete.Reset();
  c.access = std::monostate{};
  c.entries.clear();
  c.idString.clear();
  c.idKind = 0;
  c.transform = nullptr;
  c.parent = kNone;
  // The new generation makes handles to the old tween inert. On wrap-around it becomes 1 rather
  // than 0, the value in a default handle.
  if (++c.generation == 0) c.generation = 1;
  c.free = true;
  S().freeSlots.push_back(slot);
}

// --- values --------------------------------------------------------------------------------------

// The shortest rotation taking `from` to `to`, as an axis and an angle in degrees.
void ShortestTurn(const Quaternion& from, const Quaternion& to, Vector3& axis, float& degrees) {
  // d satisfies d * from = to, so Apply puts the turn to the left of the start rotation.
  Quaternion d = glm::normalize(to * glm::inverse(from));
  // q and -q are the same rotation, and the one with w >= 0 turns by at most 180 degrees. A turn
  // of 270 has w = -0.707; flipped, it becomes 90 about the opposite axis.
  if (d.w < 0) d = -d;
  const Vector3 v(d.x, d.y, d.z);
  const float s = glm::length(v);
  if (s < 1e-7f) {
    axis = Vector3(0, 1, 0);
    degrees = 0;
    return;
  }
  axis = v / s;
  degrees = 2 * std::atan2(s, d.w) * math::kRad2Deg;
}

Quaternion CurrentRotation(const Cold& c, bool world) {
  return world ? c.transform->rotation() : c.transform->localRotation();
}

void SetRotation(const Cold& c, bool world, const Quaternion& q) {
  if (world) c.transform->SetRotation(q);
  else c.transform->SetLocalRotation(q);
}

// Ends any scale shake or punch still running on the same transform (restoring its rest scale), so
// a new one starts from the true rest scale instead of a displaced one.
void EndScaleEffects(std::uint32_t slot) {
  const ObjectId target = C(slot).target;
  if (target.index >= S().byTarget.size()) return;
  for (std::uint32_t other = S().byTarget[target.index]; other != kNone;) {
    // Read before MarkDead, which unlinks the record and clears its links.
    const std::uint32_t next = C(other).nextByTarget;
    const Hot& oh = H(other);
    // The list goes by table index only, hence the test of the full id. Unstarted effects have no
    // rest scale in v0 yet, and nested ones are left to their sequence.
    if (other != slot && C(other).target == target && (oh.kind == TweenKind::ShakeScale || oh.kind == TweenKind::PunchScale) &&
        (oh.flags & kStarted) && !(oh.flags & (kDead | kNested))) {
      C(other).transform->SetLocalScale(Vector3(C(other).v0));
      MarkDead(other);
    }
    other = next;
  }
}

// Reads the start value; for speed-based tweens turns the speed into a duration.
void Start(std::uint32_t slot) {
  Hot& h = H(slot);
  Cold& c = C(slot);
  h.flags |= kStarted;
  float distance = 0;
  switch (h.kind) {
    case TweenKind::Float:
      if (auto* a = std::get_if<FloatAccess>(&c.access); a && !(h.flags & kFromGiven)) h.from = a->get();
      distance = std::abs(h.to - h.from);
      break;
    case TweenKind::Int:
      if (auto* a = std::get_if<IntAccess>(&c.access)) c.intFrom = a->get();
      // Subtracted as doubles, because the difference of two ints can overflow an int.
      distance = static_cast<float>(std::abs(static_cast<double>(c.intTo) - c.intFrom));
      break;
    case TweenKind::Vector:
      if (auto* a = std::get_if<Vec3Access>(&c.access)) c.v0 = Vector4(a->get(), 0);
      else if (auto* b = std::get_if<ColorAccess>(&c.access)) {
        const Color k = b->get();
        c.v0 = Vector4(k.r, k.g, k.b, k.a);
      }
      distance = glm::length(c.v1 - c.v0);
      break;
    case TweenKind::Move:
    case TweenKind::Jump:
      if (!(h.flags & kFromGiven)) c.v0 = Vector4(c.transform->position(), 0);
      break;
    case TweenKind::LocalMove:
    case TweenKind::LocalJump:
      if (!(h.flags & kFromGiven)) c.v0 = Vector4(c.transform->localPosition(), 0);
      break;
    case TweenKind::Scale:
      if (!(h.flags & kFromGiven)) c.v0 = Vector4(c.transform->localScale(), 0);
      break;
    case TweenKind::MoveAxis:
    case TweenKind::LocalMoveAxis: {
      const Vector3 p = h.kind == TweenKind::MoveAxis ? c.transform->position() : c.transform->localPosition();
      if (!(h.flags & kFromGiven)) h.from = p[c.axis];
      distance = std::abs(h.to - h.from);
      break;
    }
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      const bool world = h.kind == TweenKind::Rotate;
      c.q0 = CurrentRotation(c, world);
      const Vector3 end(c.v1);
      if (c.rotateMode == RotateMode::Fast) {
        ShortestTurn(c.q0, math::Euler(end), c.axisVec, c.angle);
        distance = c.angle;
      } else if (c.rotateMode == RotateMode::FastBeyond360) {
        // The Euler angles themselves are mixed in this mode, so the distance is taken in angles
        // too: 0 to 720 about one axis measures 720, not 0.
        c.v0 = Vector4(math::EulerAngles(c.q0), 0);
        distance = glm::length(end - Vector3(c.v0));
      } else {
        distance = glm::length(end);
      }
      break;
    }
    case TweenKind::LookAt: {
      c.q0 = c.transform->rotation();
      const Vector3 dir = Vector3(c.v1) - c.transform->position();
      // With the point practically on the object there is no direction to face, so the present
      // rotation is kept.
      const Quaternion end = glm::length(dir) > 1e-6f ? math::LookRotation(dir, Vector3(c.v0)) : c.q0;
      ShortestTurn(c.q0, end, c.axisVec, c.angle);
      distance = c.angle;
      break;
    }
    case TweenKind::ShakeScale:
    case TweenKind::PunchScale:
      EndScaleEffects(slot);
      c.v0 = Vector4(c.transform->localScale(), 0);
      break;
    case TweenKind::Call:
    case TweenKind::Sequence: break;
  }
  if (h.kind == TweenKind::Move || h.kind == TweenKind::LocalMove || h.kind == TweenKind::Scale ||
      h.kind == TweenKind::LocalJump || h.kind == TweenKind::Jump)
    distance = glm::length(Vector3(c.v1) - Vector3(c.v0));
  if (h.flags & kSpeedBased) {
    // Cleared so that the speed is converted only once. A speed of 5 over a distance of 20 gives 4
    // seconds; a speed of 0 gives duration 0, which Locate treats as already at the end.
    h.flags &= ~kSpeedBased;
    h.duration = h.duration > 0 ? distance / h.duration : 0;
  }
  h.invDuration = h.duration > 0 ? 1 / h.duration : 0;
  // The short paths neither count repetitions nor call onUpdate, and only a lane walk uses them,
  // so other tweens must take the general path.
  if (h.loops == 1 && !(h.flags & (kHasUpdate | kNested))) {
    if (h.kind == TweenKind::Float) {
      // The short path of the step reads the time since the start straight from the clock.
      h.startTime += h.delay;
      // The sum of start time and delay is unchanged, so code that subtracts both still works:
      // made at 10 with a delay of 2 becomes started at 12 with a delay of 0.
      h.delay = 0;
      h.flags |= kPlain;
    } else if (h.kind == TweenKind::Move || h.kind == TweenKind::LocalMove || h.kind == TweenKind::Scale) {
      h.flags |= kPlainTransform;
    }
  }
}

// The short path of a started move, local move or scale in the middle of its single play: the same
// arithmetic as Advance, Locate and Apply. False when the general path must run.
bool StepPlainTransform(const Hot& h, std::uint32_t slot, double elapsed) {
  const double local = elapsed - h.delay;
  // The first instant and the last stretch are left to Advance, which lands on the end value and
  // finishes the tween.
  if (!(local > 0 && local + kTimeEpsilon < h.duration)) return false;
  const float t = static_cast<float>(local / h.duration);
  // The inline formula is the OutQuad curve and holds only while kDefaultEase names it; t = 0.5
  // gives 0.75. The cast to float can round t up to 1, which then goes to EaseValue.
  const float e = h.ease == kDefaultEase && t < 1 ? t * (2 - t) : EaseValue(h.ease, t);
  const Cold& c = C(slot);
  const Vector3 from(c.v0);
  const Vector3 v = e == 1 ? Vector3(c.v1) : from + (Vector3(c.v1) - from) * e;
  switch (h.kind) {
    case TweenKind::Move: c.transform->SetPosition(v); break;
    case TweenKind::LocalMove: c.transform->SetLocalPosition(v); break;
    default: c.transform->SetLocalScale(v); break;
  }
  return true;
}

// A damped swing: starts towards +1, swings back past 0 and settles at 0 when t reaches 1.
float PunchCurve(float t) {
  if (t <= 0 || t >= 1) return 0;
  constexpr float kSwings = 2.5f;
  // Two and a half swings under a falling square: about 0.81 at t = 0.1 and -0.49 at t = 0.3. The
  // exact zeros returned above at both ends let the last write restore the rest scale.
  return std::sin(t * kSwings * 2 * 3.14159265f) * (1 - t) * (1 - t);
}

// a + (b - a) * p, landing exactly on b at p = 1.
template <class T>
T Mix(const T& a, const T& b, float p) {
  return p == 1 ? b : a + (b - a) * p;
}

// Writes the value at progress `t` (0..1) of repetition `loop`.
void Apply(std::uint32_t slot, std::int32_t loop, float t) {
  Hot& h = H(slot);
  const float e = EaseValue(h.ease, t);
  // Incremental adds one whole change per finished repetition: from 0 to 10 in loop 2 with e =
  // 0.5, p is 2.5 and the value 25. The other loop types keep to the same two ends.
  const double p = (h.loopType == LoopType::Incremental ? loop : 0) + static_cast<double>(e);
  const float pf = static_cast<float>(p);
  // Handled first, so that a float tween need not touch its cold record here.
  if (h.kind == TweenKind::Float) {
    h.setFloat(Mix(h.from, h.to, pf));
    return;
  }
  Cold& c = C(slot);
  switch (h.kind) {
    case TweenKind::Float: break;
    case TweenKind::Int:
      if (auto* a = std::get_if<IntAccess>(&c.access))
        a->set(static_cast<int>(std::lround(c.intFrom + (static_cast<double>(c.intTo) - c.intFrom) * p)));
      break;
    case TweenKind::Vector: {
      const Vector4 v = Mix(c.v0, c.v1, pf);
      if (auto* a = std::get_if<Vec3Access>(&c.access)) a->set(Vector3(v));
      else if (auto* b = std::get_if<ColorAccess>(&c.access)) b->set(Color{v.x, v.y, v.z, v.w});
      break;
    }
    case TweenKind::Move: c.transform->SetPosition(Vector3(Mix(c.v0, c.v1, pf))); break;
    case TweenKind::LocalMove: c.transform->SetLocalPosition(Vector3(Mix(c.v0, c.v1, pf))); break;
    case TweenKind::Scale: c.transform->SetLocalScale(Vector3(Mix(c.v0, c.v1, pf))); break;
    case TweenKind::MoveAxis:
    case TweenKind::LocalMoveAxis: {
      const bool world = h.kind == TweenKind::MoveAxis;
      // The position is read again at every write, so tweens on different axes of one transform
      // can run together without undoing each other.
      Vector3 pos = world ? c.transform->position() : c.transform->localPosition();
      pos[c.axis] = Mix(h.from, h.to, pf);
      if (world) c.transform->SetPosition(pos);
      else c.transform->SetLocalPosition(pos);
      break;
    }
    case TweenKind::LocalJump:
    case TweenKind::Jump: {
      Vector3 pos = Mix(Vector3(c.v0), Vector3(c.v1), pf);
      // Each jump is one parabola that peaks at v1.w halfway. With 2 jumps, e = 0.25 gives f = 0.5
      // and the full height, while e = 0.5 gives f = 0 and touches the straight path. Using e
      // instead of p makes incremental repetitions hop alike.
      const float arcs = e * static_cast<float>(c.jumps);
      const float f = arcs - std::floor(arcs);
      pos.y += c.v1.w * 4 * f * (1 - f);
      if (h.kind == TweenKind::Jump) c.transform->SetPosition(pos);
      else c.transform->SetLocalPosition(pos);
      break;
    }
    case TweenKind::Rotate:
    case TweenKind::LocalRotate:
    case TweenKind::LookAt: {
      const bool world = h.kind != TweenKind::LocalRotate;
      const RotateMode mode = h.kind == TweenKind::LookAt ? RotateMode::Fast : c.rotateMode;
      if (mode == RotateMode::Fast) {
        // Whole turns are dropped while still in double, since a large angle from many incremental
        // repetitions would lose precision as a float. An angle of 90 at p = 4.5 is 405, written
        // as 45.
        const float degrees = static_cast<float>(std::fmod(c.angle * p, 360.0));
        SetRotation(c, world, math::AngleAxis(degrees, c.axisVec) * c.q0);
      } else if (mode == RotateMode::FastBeyond360) {
        const Vector3 a0(c.v0);
        SetRotation(c, world, math::Euler(Mix(a0, Vector3(c.v1), pf)));
      } else {
        Vector3 add;
        for (int i = 0; i < 3; ++i) add[i] = static_cast<float>(std::fmod(static_cast<double>(c.v1[i]) * p, 360.0));
        // Multiplying on the right turns about the object's own axes; the Fast case multiplies on
        // the left, matching ShortestTurn.
        SetRotation(c, world, c.q0 * math::Euler(add));
      }
      break;
    }
    case TweenKind::ShakeScale: {
      const Vector3 rest(c.v0);
      if (t >= 1) {
        c.transform->SetLocalScale(rest);
        break;
      }
      const float fade = 1 - t;
      // A fresh random offset per axis at each write, up to v1 in either direction and shrinking
      // linearly to nothing.
      const Vector3 jolt(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
      c.transform->SetLocalScale(rest + Vector3(c.v1) * jolt * fade);
      break;
    }
    case TweenKind::PunchScale:
      c.transform->SetLocalScale(Vector3(c.v0) + Vector3(c.v1) * PunchCurve(t));
      break;
    case TweenKind::Call:
    case TweenKind::Sequence: break;
  }
}

// Repetition and progress at `local` seconds after the delay.
struct Position {
  std::int32_t loop;
  float t;
  bool done;
};

Position Locate(const Hot& h, double local) {
  Position p{0, 1, false};
  const double d = h.duration;
  // No duration: go straight to the end of the last repetition. An endless tween stays at the end
  // of the first one and is never done.
  if (d <= 0) {
    p.loop = h.loops > 0 ? h.loops - 1 : 0;
    p.done = h.loops >= 0;
  } else if (h.loops >= 0 && local + kTimeEpsilon >= d * h.loops) {
    // The epsilon counts a time just short of the end as the end, so rounding does not cost an
    // extra step. p.t keeps its initial 1.
    p.loop = h.loops - 1;
    p.done = true;
  } else {
    // With a duration of 2, local 3.5 gives n = 1.75: loop 1, t = 0.75.
    const double n = local / d;
    const double whole = std::floor(n);
    p.loop = static_cast<std::int32_t>(whole);
    p.t = static_cast<float>(n - whole);
  }
  // Odd repetitions run backwards, so that same point becomes 0.25, and a Yoyo with an even count
  // ends on its start value.
  if (h.loopType == LoopType::Yoyo && (p.loop & 1)) p.t = 1 - p.t;
  return p;
}

void Finish(std::uint32_t slot) {
  // Dead before the callback runs, so inside it the handle already reads as inactive and a further
  // Kill or Complete does nothing.
  MarkDead(slot);
  Cold& c = C(slot);
  if (c.onComplete) c.onComplete();  // the slot is not freed before the lane's compaction
}

void Advance(std::uint32_t slot, double elapsed);

// Plays the children in the order they were added, whatever their start times. A long step brings
// each due child to its right point, or to its end, in one call.
void AdvanceSequence(std::uint32_t slot, double local) {
  Hot& h = H(slot);
  Cold& c = C(slot);
  const std::size_t count = c.entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Entry e = c.entries[i];
    const Cold& cc = C(e.slot);
    if (cc.free || cc.generation != e.generation) continue;
    Hot& child = H(e.slot);
    if (child.flags & kDead) continue;
    if (TargetGone(e.slot)) {
      MarkDead(e.slot);
      continue;
    }
    // Times inside a sequence come from its own timeline: at 3.2 seconds a child placed at 3 gets
    // 0.2, from which Advance still subtracts the child's delay.
    const double childTime = local - e.at;
    if (childTime < -kTimeEpsilon) continue;
    Advance(e.slot, childTime);
    if (h.flags & kDead) return;  // a child's callback stopped the sequence
  }
  if (h.flags & kHasUpdate) {
    c.onUpdate();
    if (h.flags & kDead) return;
  }
  // The duration covers the end of every child, so the children are advanced to their ends above
  // before the sequence itself finishes.
  if (local + kTimeEpsilon >= h.duration) Finish(slot);
}

// Brings a record to `elapsed` seconds since it was made (delay included).
void Advance(std::uint32_t slot, double elapsed) {
  Hot& h = H(slot);
  double local = elapsed - h.delay;
  // A time within the epsilon before the start counts as the start and is raised to 0, so Locate
  // never sees a negative time.
  if (local < -kTimeEpsilon) return;
  if (local < 0) local = 0;
  if (!(h.flags & kStarted)) {
    Start(slot);
    // Start, Apply and onUpdate may run user code that kills this very tween, so the flag is read
    // again after each of them.
    if (h.flags & kDead) return;
  }
  if (h.kind == TweenKind::Sequence) {
    AdvanceSequence(slot, local);
    return;
  }
  const Position at = Locate(h, local);
  Apply(slot, at.loop, at.t);
  if (h.flags & kDead) return;
  if (h.flags & kHasUpdate) {
    C(slot).onUpdate();
    if (h.flags & kDead) return;
  }
  if (at.done) Finish(slot);
}

void CompleteNow(std::uint32_t slot) {
  Hot& h = H(slot);
  if (h.flags & kDead) return;
  if (TargetGone(slot)) {
    MarkDead(slot);
    return;
  }
  // Completing during the delay skips the rest of it, but the start value is still read first.
  if (!(h.flags & kStarted)) {
    Start(slot);
    if (h.flags & kDead) return;
  }
  if (h.kind == TweenKind::Sequence) {
    // A time past the end drives the remaining children to their own ends, callbacks included,
    // before the sequence finishes.
    AdvanceSequence(slot, static_cast<double>(h.duration) + 1);
    return;
  }
  std::int32_t loop = h.loops - 1;
  if (h.loops < 0) {
    // Endless: the end of the repetition under way.
    const Cold& c = C(slot);
    const double local = ClockNow(c.lane, h.flags & kUnscaled) - h.startTime - h.delay;
    loop = h.duration > 0 && local > 0 ? static_cast<std::int32_t>(std::floor(local / h.duration)) : 0;
  }
  // A backward Yoyo repetition ends at the start value, so its progress is 0, as Locate would
  // give.
  const float t = h.loopType == LoopType::Yoyo && (loop & 1) ? 0.0f : 1.0f;
  Apply(slot, loop, t);
  if (h.flags & kDead) return;
  if (h.flags & kHasUpdate) {
    C(slot).onUpdate();
    if (h.flags & kDead) return;
  }
  Finish(slot);
}

void Compact(int lane) {
  StoreState& s = S();
  s.laneDirty[lane] = false;
  std::vector<LaneItem>& list = s.lanes[lane];
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].hot->flags & kDead) Free(list[i].slot);
    else list[kept++] = list[i];
  }
  list.resize(kept);
}

// Hands out the buffer of the current level without claiming it; the caller fills it and then
// raises foundDepth while it is in use.
std::vector<std::uint32_t>& FoundBuffer() {
  StoreState& s = S();
  if (s.found.size() <= static_cast<std::size_t>(s.foundDepth)) s.found.resize(s.foundDepth + 1);
  std::vector<std::uint32_t>& buffer = s.found[s.foundDepth];
  buffer.clear();
  return buffer;
}

// Kills the (slot, generation) pairs in the current found-buffer that are still live.
int KillFound(bool complete) {
  StoreState& s = S();
  // Claims the buffer. A callback may call Kill again and make `found` grow, which moves the inner
  // vectors, so the buffer is indexed afresh each time instead of held by reference.
  const std::size_t depth = s.foundDepth++;
  int killed = 0;
  for (std::size_t i = 0; i + 1 < s.found[depth].size(); i += 2) {
    const std::uint32_t slot = s.found[depth][i];
    const std::uint32_t generation = s.found[depth][i + 1];
    const Cold& c = C(slot);
    // A callback of an earlier tween may have ended this one since it was collected.
    if (c.free || c.generation != generation || (H(slot).flags & kDead)) continue;
    TweenStore::Kill(slot, complete);
    ++killed;
  }
  --s.foundDepth;
  return killed;
}

}  // namespace

// --- the store's interface -----------------------------------------------------------------------

std::uint32_t TweenStore::Create(TweenKind kind, const Object* target, float duration) {
  StoreState& s = S();
  std::uint32_t slot;
  if (!s.freeSlots.empty()) {
    // A reused slot has been emptied by Free, which is why callbacks, id and access are not set
    // below.
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    if ((s.count & (kBlockSize - 1)) == 0) s.blocks.push_back(std::make_unique<Block>());
    slot = s.count++;
  }
  Hot& h = H(slot);
  Cold& c = C(slot);
  // New records run on the scaled clock in the Normal lane; SetUpdate converts the start time if
  // that changes.
  h.startTime = ClockNow(UpdateType::Normal, false);
  h.delay = 0;
  h.duration = std::max(0.0f, duration);
  c.target = target ? target->id() : ObjectId{};
  c.writes = c.target;
  h.kind = kind;
  h.ease = s.defaultEase;
  h.loopType = LoopType::Restart;
  h.flags = 0;
  h.loops = 1;
  h.from = h.to = 0;
  c.free = false;
  c.lane = UpdateType::Normal;
  c.prevByTarget = c.nextByTarget = kNone;
  c.parent = kNone;
  c.axis = 0;
  c.v0 = c.v1 = Vector4(0);
  c.q0 = Quaternion(1, 0, 0, 0);
  c.axisVec = Vector3(0, 1, 0);
  c.angle = 0;
  c.jumps = 1;
  c.rotateMode = RotateMode::Fast;
  c.intFrom = c.intTo = 0;
  c.lastStart = 0;
  if (c.target.index != 0) LinkTarget(slot);
  s.lanes[0].push_back({&h, slot});
  return slot;
}

TweenHandle TweenStore::HandleOf(std::uint32_t slot) { return {slot + 1, C(slot).generation}; }

std::uint32_t TweenStore::Slot(TweenHandle handle) {
  // A handle's index is slot + 1, so 0 names no tween. A dead record that has not been freed still
  // passes; callers that care test kDead.
  if (handle.index == 0 || handle.index > S().count) return kNone;
  const std::uint32_t slot = handle.index - 1;
  const Cold& c = C(slot);
  return !c.free && c.generation == handle.generation ? slot : kNone;
}

Hot& TweenStore::HotOf(std::uint32_t slot) { return H(slot); }
Cold& TweenStore::ColdOf(std::uint32_t slot) { return C(slot); }

bool TweenStore::IsActive(TweenHandle handle) {
  const std::uint32_t slot = Slot(handle);
  return slot != kNone && !(H(slot).flags & kDead);
}

void TweenStore::SetTarget(std::uint32_t slot, const Object* target) {
  UnlinkTarget(slot);
  Hot& h = H(slot);
  Cold& c = C(slot);
  c.target = target ? target->id() : ObjectId{};
  // This also holds when the target is cleared. Repeated entries do no harm, since MarkDead
  // ignores a dead record.
  if (c.writes.index != 0 && !(c.target == c.writes) && !(h.flags & kDead))
    S().retargeted.push_back({c.writes, slot, c.generation});
  if (c.target.index != 0 && !(h.flags & kDead)) LinkTarget(slot);
}

void TweenStore::SetDelay(std::uint32_t slot, float seconds) {
  Hot& h = H(slot);
  if (h.flags & (kNested | kStarted)) {
    Debug::LogWarning("Tween.SetDelay: the tween has started or is in a sequence; set its delay when making it.");
    return;
  }
  h.delay = std::max(0.0f, seconds);
}

void TweenStore::SetUpdate(std::uint32_t slot, UpdateType type, bool ignoreTimeScale) {
  Hot& h = H(slot);
  Cold& c = C(slot);
  if (h.flags & (kNested | kDead)) return;  // a sequence decides for its tweens
  // Carries the time already played over to the new clock: 0.5 seconds played, moved to a clock
  // reading 130, gives a start time of 129.5.
  const double elapsed = ClockNow(c.lane, h.flags & kUnscaled) - h.startTime;
  if (type != c.lane) {
    RemoveFromLane(slot, c.lane);
    S().lanes[static_cast<int>(type)].push_back({&h, slot});
    c.lane = type;
  }
  if (ignoreTimeScale) h.flags |= kUnscaled;
  else h.flags &= ~kUnscaled;
  h.startTime = ClockNow(type, ignoreTimeScale) - elapsed;
}

void TweenStore::SetUnscaled(std::uint32_t slot, bool ignoreTimeScale) { SetUpdate(slot, C(slot).lane, ignoreTimeScale); }

bool TweenStore::AddToSequence(std::uint32_t sequence, std::uint32_t child, double at) {
  Hot& sh = H(sequence);
  Hot& ch = H(child);
  Cold& sc = C(sequence);
  Cold& cc = C(child);
  if (sh.flags & (kStarted | kDead | kNested)) {
    Debug::LogWarning("Sequence: items can only be added before the sequence starts and while it is not inside another one.");
    return false;
  }
  // As neither side may already be nested, no sequence can end up inside itself, which the
  // recursion in MarkDead and Free depends on.
  if (sequence == child || (ch.flags & (kStarted | kDead | kNested))) {
    Debug::LogWarning("Sequence: the tween is already playing, finished or in a sequence; it was not added.");
    return false;
  }
  if (ch.loops < 0) {
    Debug::LogWarning("Sequence: a tween inside a sequence cannot loop without end; it plays once.");
    ch.loops = 1;
  }
  if (ch.flags & kSpeedBased) {
    Debug::LogWarning("Sequence: a tween inside a sequence cannot be speed-based; its speed is read as a duration.");
    // A speed is turned into seconds only in Start, too late for the length worked out below.
    ch.flags &= ~kSpeedBased;
  }
  RemoveFromLane(child, cc.lane);
  ch.flags |= kNested;  // stays indexed by target, so its target's destruction still ends it
  cc.parent = sequence;
  sc.entries.push_back({at, child, cc.generation});
  sc.lastStart = at;
  // Placed at 2 with a delay of 0.5 and 3 loops of 1 second, a child ends at 5.5. The maximum
  // keeps a longer end set by an earlier item.
  const double end = at + ch.delay + static_cast<double>(ch.duration) * ch.loops;
  sh.duration = static_cast<float>(std::max<double>(sh.duration, end));
  return true;
}

void TweenStore::Kill(std::uint32_t slot, bool complete) {
  if (complete) CompleteNow(slot);
  else MarkDead(slot);
}

int TweenStore::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  StoreState& s = S();
  const ObjectId id = target->id();
  if (id.index == 0 || id.index >= s.byTarget.size()) return 0;
  std::vector<std::uint32_t>& found = FoundBuffer();
  // Collected first, because killing unlinks records from the list being walked. Nested tweens are
  // left out: their sequence decides about them.
  for (std::uint32_t slot = s.byTarget[id.index]; slot != kNone; slot = C(slot).nextByTarget)
    if (C(slot).target == id && !(H(slot).flags & (kDead | kNested))) {
      found.push_back(slot);
      found.push_back(C(slot).generation);
    }
  return KillFound(complete);
}

namespace {
template <class Match>
int KillMatching(Match match, bool complete) {
  StoreState& s = S();
  std::vector<std::uint32_t>& found = FoundBuffer();
  // Lanes hold no nested records, so a child's id is not matched; only the sequence's own is.
  for (const std::vector<LaneItem>& lane : s.lanes)
    for (const LaneItem& item : lane)
      if (!(item.hot->flags & kDead) && match(C(item.slot))) {
        const std::uint32_t slot = item.slot;
        found.push_back(slot);
        found.push_back(C(slot).generation);
      }
  return KillFound(complete);
}
}  // namespace

int TweenStore::KillId(std::string_view id, bool complete) {
  return KillMatching([id](const Cold& c) { return c.idKind == 1 && c.idString == id; }, complete);
}

int TweenStore::KillId(std::int64_t id, bool complete) {
  return KillMatching([id](const Cold& c) { return c.idKind == 2 && c.idInt == id; }, complete);
}

bool TweenStore::HasTarget(const Object* target) {
  if (!target) return false;
  StoreState& s = S();
  const ObjectId id = target->id();
  if (id.index == 0 || id.index >= s.byTarget.size()) return false;
  for (std::uint32_t slot = s.byTarget[id.index]; slot != kNone; slot = C(slot).nextByTarget)
    if (C(slot).target == id && !(H(slot).flags & (kDead | kNested))) return true;
  return false;
}

int TweenStore::ActiveCount() {
  int active = 0;
  for (const std::vector<LaneItem>& lane : S().lanes)
    for (const LaneItem& item : lane)
      if (!(item.hot->flags & kDead)) ++active;
  return active;
}

// Applies to tweens made from now on; Create has copied the ease into the existing ones.
void TweenStore::SetDefaultEase(Ease ease) { S().defaultEase = ease; }
Ease TweenStore::DefaultEase() { return S().defaultEase; }

void TweenStore::Step(UpdateType laneType) {
  StoreState& s = S();
  const int lane = static_cast<int>(laneType);
  double scaled, unscaled;
  if (laneType == UpdateType::Fixed) {
    s.fixedNow = Time::timeAsDouble();
    scaled = unscaled = s.fixedNow;
  } else {
    scaled = Time::timeAsDouble();
    unscaled = Time::unscaledTimeAsDouble();
  }
  std::vector<LaneItem>& list = s.lanes[lane];
  // Tweens made by callbacks during this step are appended and first advanced at the next step.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Callbacks may append and make the vector reallocate, so items are fetched by index; the Hot
    // address stays good because blocks do not move.
    Hot& h = *list[i].hot;
    const double elapsed = ((h.flags & kUnscaled) ? unscaled : scaled) - h.startTime;
    // The common case, kept short: a live, started float tween in the middle of a single play.
    if ((h.flags & (kPlain | kDead)) == kPlain) [[likely]] {
      const float local = static_cast<float>(elapsed);
      // The start and the last step fall through to Advance, as in StepPlainTransform.
      if (local > 0 && local + static_cast<float>(kTimeEpsilon) < h.duration) [[likely]] {
        const float t = local * h.invDuration;
        const float e = h.ease == Ease::OutQuad ? t * (2 - t) : EaseCurve(h.ease, t);  // the usual ease inline
        h.setFloat(h.from + (h.to - h.from) * e);
        continue;
      }
    }
    if ((h.flags & (kPlainTransform | kDead)) == kPlainTransform && StepPlainTransform(h, list[i].slot, elapsed)) continue;
    if (h.flags & kDead) continue;  // also set, quietly, when the target was destroyed
    Advance(list[i].slot, elapsed);
  }
  // Done after the walk, since removing entries earlier would shift the indices in use.
  if (s.laneDirty[lane]) Compact(lane);
}

namespace {
// Ends every tween of a destroyed object quietly: no callback runs and its memory is never read.
void OnObjectDestroyed(ObjectId id) {
  StoreState& s = S();
  if (!s.retargeted.empty()) {
    std::erase_if(s.retargeted, [](const StoreState::Retargeted& r) {
      return C(r.slot).free || C(r.slot).generation != r.generation || (H(r.slot).flags & kDead);
    });
    for (std::size_t i = 0; i < s.retargeted.size(); ++i)
      if (s.retargeted[i].writes == id) MarkDead(s.retargeted[i].slot);
  }
  if (id.index >= s.byTarget.size() || s.byTarget[id.index] == kNone) return;
  std::vector<std::uint32_t>& found = FoundBuffer();
  // Unlike KillTarget this includes nested tweens. MarkDead runs no callbacks, so the slots are
  // stored without generations.
  for (std::uint32_t slot = s.byTarget[id.index]; slot != kNone; slot = C(slot).nextByTarget)
    if (C(slot).target == id) found.push_back(slot);
  ++s.foundDepth;
  for (std::size_t i = 0; i < s.found[s.foundDepth - 1].size(); ++i) MarkDead(s.found[s.foundDepth - 1][i]);
  --s.foundDepth;
}
}  // namespace

void TweenStore::Clear() {
  StoreState& s = S();
  // Top-level records go first, and freeing a sequence frees its children. The second pass takes
  // what is still in use.
  for (std::uint32_t slot = 0; slot < s.count; ++slot)
    if (!C(slot).free && C(slot).parent == kNone) Free(slot);
  for (std::uint32_t slot = 0; slot < s.count; ++slot)
    if (!C(slot).free) Free(slot);
  for (auto& lane : s.lanes) lane.clear();
  for (bool& dirty : s.laneDirty) dirty = false;
  // The blocks and the slot count stay, and Free has raised the generations, so handles from
  // before remain inert.
  std::fill(s.byTarget.begin(), s.byTarget.end(), kNone);
  s.retargeted.clear();
  s.foundDepth = 0;
  s.fixedNow = 0;
  s.defaultEase = ProjectEase();
}

}  // namespace engine

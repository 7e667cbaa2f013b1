#pragma once
// Internal to the tweening library: the pooled tween records and their stepping.
// Records live in fixed blocks of slots (their addresses never change, so callbacks may make new
// tweens while one is being stepped) and are reused through a free list, so a warm store
// allocates nothing. Each update type has a lane: the slots of its top-level tweens in creation
// order. Killing only marks a record dead; a lane drops and frees its dead records at the end of
// its own step, so a slot is never reused while anything may still look at it.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

enum class TweenKind : std::uint8_t {
  Float, Int, Vector,                       // generic values through accessors
  Move, LocalMove, MoveAxis, LocalMoveAxis, Scale, LocalJump, Jump,
  Rotate, LocalRotate, LookAt,
  ShakeScale, PunchScale,                   // the named-argument library's scale effects
  Call,                                     // a delayed call or a sequence callback
  Sequence,
};

namespace tween_detail {

inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;
/// Slack for comparing times built from summed frame times.
inline constexpr double kTimeEpsilon = 1e-5;

enum Flags : std::uint16_t {
  kDead = 1,         // finished or killed: never advanced again
  kStarted = 2,      // start value read
  kSpeedBased = 4,   // duration holds a speed until the start
  kUnscaled = 8,     // runs on unscaled time
  kNested = 16,      // played by a sequence, not by a lane
  kHasUpdate = 32,   // has an OnUpdate callback
  kPlain = 64,       // started float tween, one play, no OnUpdate: the step's short path
  kFromGiven = 128,  // a "from" tween: the start value was given when it was made
  kPlainTransform = 256,  // started move, local move or scale, one play, no OnUpdate: its short path
  kShortPaths = kPlain | kPlainTransform,  // cleared by any setting that leaves the short paths' case
};

/// What the step loop reads for every tween: one 64-byte line.
struct alignas(64) Hot {
  double startTime = 0;  // lane clock when made (seconds)
  float delay = 0;
  float duration = 0;    // seconds (a speed while kSpeedBased and not started)
  float invDuration = 0; // 1 / duration once started (0 for no duration)
  TweenKind kind = TweenKind::Call;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  std::uint16_t flags = 0;
  std::int32_t loops = 1;  // -1: endless
  float from = 0, to = 0;  // scalar kinds
  SmallFunction<void(float), 16> setFloat;
};

struct FloatAccess { SmallFunction<float(), 48> get; };
struct IntAccess { SmallFunction<int(), 48> get; SmallFunction<void(int), 48> set; };
struct Vec3Access { SmallFunction<Vector3(), 48> get; SmallFunction<void(const Vector3&), 48> set; };
struct ColorAccess { SmallFunction<Color(), 48> get; SmallFunction<void(const Color&), 48> set; };
using Access = std::variant<std::monostate, FloatAccess, IntAccess, Vec3Access, ColorAccess>;

struct Entry {
  double at;  // seconds from the sequence's start
  std::uint32_t slot;
  std::uint32_t generation;
};

/// Everything else of a record, read when a tween starts, finishes or is found by target or id.
/// Its first line holds what the short path of a transform tween reads besides the Hot record.
struct alignas(64) Cold {
  ObjectId target;  // its destruction kills the record (the store hears of it, see Object)
  ObjectId writes;  // the object the record writes (its first target); its destruction kills it too
  std::uint32_t generation = 1;
  bool free = true;
  UpdateType lane = UpdateType::Normal;
  std::uint8_t axis = 0;      // MoveAxis
  std::uint8_t idKind = 0;    // 0 none, 1 string, 2 integer
  Transform* transform = nullptr;  // transform kinds: valid while the target is alive
  Vector4 v0{0}, v1{0};            // start and end of vector kinds; jumps: v1.w height
  std::int64_t idInt = 0;
  std::string idString;
  std::uint32_t prevByTarget = kNone, nextByTarget = kNone;
  std::uint32_t parent = kNone;  // sequence playing it
  TweenCallback onUpdate, onComplete;
  Access access;
  Quaternion q0{1, 0, 0, 0};       // rotation start
  Vector3 axisVec{0, 1, 0};        // rotation axis (Fast), angle in `angle`
  float angle = 0;                 // degrees
  int jumps = 1;
  RotateMode rotateMode = RotateMode::Fast;
  int intFrom = 0, intTo = 0, intLast = 0;
  std::vector<Entry> entries;      // sequence items
  double lastStart = 0;            // sequence: start of the item added last (for Join)
};

}  // namespace tween_detail

/// The store itself. All functions take slot numbers that were checked by Slot().
class TweenStore {
 public:
  /// A new record on the Normal lane, started on the scaled clock now.
  static std::uint32_t Create(TweenKind kind, const Object* target, float duration);
  static TweenHandle HandleOf(std::uint32_t slot);
  /// The slot of a live (possibly finished, not yet freed) record, or kNone.
  static std::uint32_t Slot(TweenHandle handle);
  static tween_detail::Hot& HotOf(std::uint32_t slot);
  static tween_detail::Cold& ColdOf(std::uint32_t slot);
  static bool IsActive(TweenHandle handle);

  static void SetTarget(std::uint32_t slot, const Object* target);
  static void SetDelay(std::uint32_t slot, float seconds);
  static void SetUpdate(std::uint32_t slot, UpdateType type, bool ignoreTimeScale);
  static void SetUnscaled(std::uint32_t slot, bool ignoreTimeScale);
  /// Puts `child` into `sequence` at `at` seconds; false (with a warning) when it can't be.
  static bool AddToSequence(std::uint32_t sequence, std::uint32_t child, double at);

  /// Jumps to the end (calls OnComplete) when `complete`, then marks the record dead.
  static void Kill(std::uint32_t slot, bool complete);
  static int KillTarget(const Object* target, bool complete);
  static int KillId(std::string_view id, bool complete);
  static int KillId(std::int64_t id, bool complete);
  static bool HasTarget(const Object* target);
  static int ActiveCount();

  /// The ease new records get.
  static void SetDefaultEase(Ease ease);
  static Ease DefaultEase();

  /// Advances every tween of a lane to the current time of its clock.
  static void Step(UpdateType lane);
  /// Frees every record (start of a run).
  static void Clear();
};

}  // namespace engine

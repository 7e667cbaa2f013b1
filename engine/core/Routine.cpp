/*
 * Runs coroutines for behaviours from a list of entries kept in start order. Start takes over the
 * coroutine frame and runs the body at once up to its first wait. Each co_await goes through
 * await_transform, which records the wait in the promise; ResumeReady later tests that wait and
 * steps the entry again. Kill only marks an entry dead, so indexes hold until the sweep at the end
 * of ResumeReady.
 */
#include "engine/core/Routine.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using Handle = std::coroutine_handle<Routine::promise_type>;

struct Entry {
  std::uint32_t id = 0;
  Handle handle;
  Ref<Behaviour> owner;
  std::int64_t waitFrame = 0;  // a wait is never over within the frame it began
  bool running = false;        // inside resume(): stopping must wait until it returns
  bool dead = false;
};

struct SchedulerState {
  std::vector<Entry> entries;
  std::uint32_t nextId = 1;
  bool dirty = false;
};

SchedulerState& State() {
  static SchedulerState state;
  // Registered on first use, so that a reset between runs destroys leftover coroutine frames.
  static const bool registered = Statics::Register([] { RoutineScheduler::Clear(); });
  (void)registered;
  return state;
}

Entry* FindEntry(std::uint32_t id) {
  for (Entry& e : State().entries)
    if (e.id == id && !e.dead) return &e;
  return nullptr;
}

// The index comes from the address, so `e` must be the list's own element, not a copy.
std::size_t IndexOf(const Entry& e) { return static_cast<std::size_t>(&e - State().entries.data()); }

bool WaitOver(const RoutineWait& w) {
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::Seconds: return Time::Reached(w.until);
    case RoutineWait::Kind::RealSeconds: return Time::ReachedUnscaled(w.until);
    // An empty function would throw when called, so it counts as met.
    case RoutineWait::Kind::Until: return !w.condition || w.condition();
    case RoutineWait::Kind::Routine: return !RoutineScheduler::IsRunning(w.routine);
  }
  return true;
}

}  // namespace

// Runs the routine at `index` until its next wait; ends it when its body returns.
void RoutineScheduler::Step(std::size_t index) {
  SchedulerState& s = State();
  Handle h = s.entries[index].handle;
  s.entries[index].running = true;
  // Drops the finished wait, with whatever its condition captured, before the body records a new
  // one.
  h.promise().wait = {};
  h.resume();
  // Entries may have grown (a routine started another): re-read by index.
  Entry& e = s.entries[index];
  e.running = false;
  // Stamped after the body has run: a zero-second wait begun in frame 5 resumes in frame 6 at the
  // earliest.
  e.waitFrame = Time::frameCount();
  // Already dead here means the routine was stopped during its own resume. Kill left the coroutine
  // frame alone then, so it is destroyed below.
  if (e.dead || h.done()) {
    if (!e.dead) Kill(index);
    if (e.handle) {
      e.handle.destroy();
      e.handle = nullptr;
    }
  }
}

namespace {

std::uint32_t CurrentlyRunning() {
  for (const Entry& e : State().entries)
    if (e.running) return e.id;
  return 0;
}

}  // namespace

void RoutineScheduler::Kill(std::size_t index) {
  Entry& e = State().entries[index];
  if (e.dead) return;
  e.dead = true;
  State().dirty = true;
  // A destroyed owner reads as null and has no count left to lower.
  if (Behaviour* owner = e.owner.Get()) --owner->_routineCount;
  // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is left
  // for Step to destroy.
  if (!e.running && e.handle) {
    e.handle.destroy();
    e.handle = nullptr;
  }
}

bool RoutineHandle::IsRunning() const { return RoutineScheduler::IsRunning(id); }

void Routine::promise_type::unhandled_exception() {
  Debug::LogException("A routine threw an exception");
  std::abort();
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  // The deadline is absolute: 1.5 seconds awaited at time 10 end at 11.5. Returning false makes
  // the body suspend.
  wait = {RoutineWait::Kind::Seconds, Time::timeAsDouble() + w.seconds, {}, 0};
  return {false};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = {RoutineWait::Kind::RealSeconds, Time::unscaledTimeAsDouble() + w.seconds, {}, 0};
  return {false};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  wait = {RoutineWait::Kind::NextFrame, 0, {}, 0};
  return {false};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  wait = {RoutineWait::Kind::Until, 0, std::move(w.condition), 0};
  return {false};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  wait = {RoutineWait::Kind::Until, 0, [c = std::move(w.condition)] { return !c(); }, 0};
  return {false};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(RoutineHandle other) {
  if (!other.IsRunning()) return {true};
  wait = {RoutineWait::Kind::Routine, 0, {}, other.id};
  return {false};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, nullptr);
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner.gameObject().activeInHierarchy()) {
    Debug::LogError(std::string("Coroutine couldn't be started because the game object '") + owner.gameObject().name +
                    "' is inactive!");
    return {};
  }
  SchedulerState& s = State();
  Entry e;
  e.id = s.nextId++;
  e.handle = routine.Release();
  e.owner = &owner;
  // Counted before the first step, because a body that ends without waiting has Kill lower the
  // count inside Step.
  ++owner._routineCount;
  s.entries.push_back(std::move(e));
  const std::uint32_t id = s.entries.back().id;
  Step(s.entries.size() - 1);
  return {id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Entry* e = FindEntry(handle.id)) Kill(IndexOf(*e));
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  // The count spares owners without routines a scan of the list.
  if (owner._routineCount == 0) return;
  SchedulerState& s = State();
  for (std::size_t i = 0; i < s.entries.size(); ++i)
    if (!s.entries[i].dead && s.entries[i].owner.Get() == &owner) Kill(i);
}

bool RoutineScheduler::IsRunning(std::uint32_t id) { return id != 0 && FindEntry(id) != nullptr; }

void RoutineScheduler::ResumeReady() {
  SchedulerState& s = State();
  const std::int64_t frame = Time::frameCount();
  const std::size_t count = s.entries.size();  // routines started during this pass wait for the next
  bool ended = false;
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = s.entries[i];
    if (e.dead) continue;
    Behaviour* owner = e.owner.Get();
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      Kill(i);
      continue;
    }
    // The frame test comes first, so a condition is not called in the frame its wait began.
    if (e.waitFrame >= frame || !WaitOver(e.handle.promise().wait)) continue;
    Step(i);
    ended = ended || s.entries[i].dead;
  }
  // A routine waiting for one that ended later in this pass resumes in this same step: passes
  // over the routine waits again until none is released (each routine runs once per frame).
  while (ended) {
    // If entry 0 waits for entry 3, the first pass skips 0 before 3 ends; this pass then releases
    // 0, whose own end may release another.
    ended = false;
    for (std::size_t i = 0; i < count; ++i) {
      Entry& e = s.entries[i];
      // The frame stamp also keeps a routine that has already run this frame from running twice.
      if (e.dead || e.running || e.waitFrame >= frame) continue;
      const RoutineWait& w = e.handle.promise().wait;
      if (w.kind != RoutineWait::Kind::Routine || !WaitOver(w)) continue;
      Behaviour* owner = e.owner.Get();
      if (!owner || !owner->gameObject().activeInHierarchy()) continue;
      Step(i);
      ended = ended || s.entries[i].dead;
    }
  }
  // Erasing shifts indexes, and a Step still on the call stack needs its own to stay put.
  if (s.dirty && CurrentlyRunning() == 0) {
    std::erase_if(s.entries, [](const Entry& x) { return x.dead && !x.running; });
    s.dirty = false;
  }
}

// `nextId` keeps counting, so a handle from before the clear does not match the routines started
// next.
void RoutineScheduler::Clear() {
  SchedulerState& s = State();
  for (Entry& e : s.entries)
    if (e.handle) e.handle.destroy();
  s.entries.clear();
  s.dirty = false;
}

std::size_t RoutineScheduler::Count() {
  std::size_t n = 0;
  for (const Entry& e : State().entries) n += e.dead ? 0 : 1;
  return n;
}

}  // namespace engine

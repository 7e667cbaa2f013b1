#include "engine/platform/PlatformDispatch.h"

#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

struct Pending {
  std::function<void()> fn;
  double due;
  std::weak_ptr<const void> alive;
  bool tracksAlive;
  ObjectId owner;
  bool done = false;
};

std::vector<Pending>& Queue() {
  static std::vector<Pending> queue;
  static const bool registered = Statics::Register([] { Queue().clear(); });
  (void)registered;
  return queue;
}

// After the scene load of step 1 (order 0), before the layouts settle (200).
const bool kHooked = Runtime::AddHook(FramePhase::SceneLoad, 100, [] { PlatformDispatch::Deliver(); });

bool Alive(const Pending& p) {
  if (p.tracksAlive && p.alive.expired()) return false;
  if (p.owner && !Object::IsAlive(p.owner)) return false;
  return true;
}

}  // namespace

void PlatformDispatch::Post(std::function<void()> fn, double delay, const std::shared_ptr<const void>& alive,
                            const Object* owner) {
  if (!fn) return;
  Queue().push_back({std::move(fn), Time::unscaledTimeAsDouble() + (delay > 0 ? delay : 0), alive, alive != nullptr,
                     owner ? owner->id() : ObjectId{}});
}

void PlatformDispatch::Deliver() {
  std::vector<Pending>& queue = Queue();
  std::size_t ran = 0;
  // Index walk: callbacks post more entries (the vector may grow and move), so no reference to
  // an entry is held across a call.
  for (std::size_t i = 0; i < queue.size() && ran < kMaxPerFrame; ++i) {
    if (queue[i].done || !Time::ReachedUnscaled(queue[i].due)) continue;
    queue[i].done = true;
    if (!Alive(queue[i])) continue;
    std::function<void()> fn = std::move(queue[i].fn);
    ++ran;
    fn();
  }
  std::erase_if(queue, [](const Pending& p) { return p.done; });
}

std::size_t PlatformDispatch::pendingCount() { return Queue().size(); }

}  // namespace engine

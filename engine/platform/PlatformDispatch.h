#pragma once
// Delivery of the stand-in services' callbacks and events, as the real services would hand them
// to the main thread: never inside the call that caused them, always at the start of a frame
// (step 1, after a pending scene load), in the order they were posted. A callback posted during
// a delivery with no delay runs in that same delivery, so a chain (initialised → load → loaded)
// completes within one frame; a delivery runs at most kMaxPerFrame callbacks, the rest wait.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class PlatformDispatch {
 public:
  static constexpr std::size_t kMaxPerFrame = 10000;

  /// Runs `fn` at the first delivery at least `delay` unscaled seconds from now. When given, it
  /// is dropped quietly once the last owner of `alive` let go of it (the unit that posted it was
  /// destroyed) or once `owner` has been destroyed; only a weak reference to either is kept.
  static void Post(std::function<void()> fn, double delay = 0, const std::shared_ptr<const void>& alive = nullptr,
                   const Object* owner = nullptr);
  /// One delivery (the frame hook calls it).
  static void Deliver();
  static std::size_t pendingCount();
};

/// Listeners of a stand-in's event (an advert closed, a reward earned): called in the order
/// added; listeners added while it runs first hear the next one.
template <class... Args>
class PlatformEvent {
 public:
  void Add(std::function<void(Args...)> fn) {
    if (fn) _listeners.push_back(std::move(fn));
  }
  void Clear() { _listeners.clear(); }
  std::size_t count() const { return _listeners.size(); }
  void Invoke(Args... args) const {
    const std::vector<std::function<void(Args...)>> now = _listeners;  // a listener may add or clear
    for (const auto& fn : now) fn(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> _listeners;
};

}  // namespace engine

#pragma once
// The zone event of the see-through camera: listeners tied to an owner object. A listener whose
// owner has been destroyed is never called (and is dropped at the next change of the list).
// Invoke walks the list as it was when the call began, so listeners may subscribe or unsubscribe
// from inside a call.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/core/Floor.h"

namespace game {

class FloorEvent {
 public:
  /// Adds `fn`, called until `owner` unsubscribes or is destroyed. `owner` must not be null.
  void Subscribe(engine::Object* owner, std::function<void(Floor)> fn);
  /// Removes every listener of `owner`.
  void Unsubscribe(const engine::Object* owner);
  /// Calls every live listener with `floor`, in subscription order; nothing when there is none.
  void Invoke(Floor floor) const;
  /// Listeners whose owners are alive.
  std::size_t count() const;
  void Clear() { _listeners.clear(); }

 private:
  struct Listener {
    engine::Ref<engine::Object> owner;
    std::function<void(Floor)> fn;
  };
  std::vector<Listener> _listeners;
};

}  // namespace game

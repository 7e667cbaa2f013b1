#pragma once
// Event channels: shared data assets that carry a payload from a raiser to every registered
// listener. A raise calls the listeners registered when it began, last registered first, each at
// most once: ones removed during the raise are skipped, ones added during it wait for the next.
// (Removal during a raise only clears the entry; the list is compacted when the raise ends.)
#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptableObject.h"

namespace game {

template <class T>
class IGameEventListener {
 public:
  virtual ~IGameEventListener() = default;
  virtual void OnEventRaised(const T& item) = 0;
};

template <class T>
class BaseGameEvent : public engine::ScriptableObject {
 public:
  /// Calls every registered listener with `item`, last registered first.
  void Raise(const T& item) {
    const std::size_t count = _eventListeners.size();
    ++_raising;
    for (std::size_t i = count; i-- > 0;)
      if (IGameEventListener<T>* listener = _eventListeners[i].Get()) listener->OnEventRaised(item);
    if (--_raising == 0 && _removedDuringRaise) {
      _removedDuringRaise = false;
      std::erase_if(_eventListeners, [](const engine::Ref<IGameEventListener<T>>& r) { return r.Get() == nullptr; });
    }
  }
  /// Adds `listener` at the end unless it is already registered.
  void RegisterListener(IGameEventListener<T>& listener) {
    if (!Contains(listener)) _eventListeners.emplace_back(&listener);
  }
  void UnregisterListener(IGameEventListener<T>& listener) {
    auto same = [&](const engine::Ref<IGameEventListener<T>>& r) { return r.Get() == &listener; };
    if (_raising == 0) {
      std::erase_if(_eventListeners, same);
      return;
    }
    // Indexes of the raise in progress stay valid: the entry is cleared, not erased.
    for (auto& r : _eventListeners)
      if (same(r)) r.Reset();
    _removedDuringRaise = true;
  }
  int ListenerCount() const {
    return static_cast<int>(std::count_if(_eventListeners.begin(), _eventListeners.end(),
                                          [](const engine::Ref<IGameEventListener<T>>& r) { return r.Get() != nullptr; }));
  }

 private:
  bool Contains(IGameEventListener<T>& listener) const {
    return std::any_of(_eventListeners.begin(), _eventListeners.end(),
                       [&](const engine::Ref<IGameEventListener<T>>& r) { return r.Get() == &listener; });
  }
  // Never saved with the asset; only the enable/disable pairing of listeners keeps it clean.
  std::vector<engine::Ref<IGameEventListener<T>>> _eventListeners;
  int _raising = 0;  // nesting depth of Raise
  bool _removedDuringRaise = false;
};

}  // namespace game

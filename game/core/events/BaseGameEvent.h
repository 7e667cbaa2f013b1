#pragma once
// Event channels: shared data assets that carry a payload from a raiser to every registered
// listener. Raising walks the listeners from the last registered to the first, reading the count
// once, so a listener that unregisters itself during its call makes the walk skip no one.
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
    const int count = static_cast<int>(_eventListeners.size());
    for (int i = count - 1; i >= 0; --i) {
      // Listeners removed by an earlier call shrink the list: indexes past its end are skipped.
      if (static_cast<std::size_t>(i) >= _eventListeners.size()) continue;
      if (IGameEventListener<T>* listener = _eventListeners[static_cast<std::size_t>(i)].Get()) listener->OnEventRaised(item);
    }
  }
  /// Adds `listener` at the end unless it is already registered.
  void RegisterListener(IGameEventListener<T>& listener) {
    if (!Contains(listener)) _eventListeners.emplace_back(&listener);
  }
  void UnregisterListener(IGameEventListener<T>& listener) {
    std::erase_if(_eventListeners, [&](const engine::Ref<IGameEventListener<T>>& r) { return r.Get() == &listener; });
  }
  int ListenerCount() const { return static_cast<int>(_eventListeners.size()); }

 private:
  bool Contains(IGameEventListener<T>& listener) const {
    return std::any_of(_eventListeners.begin(), _eventListeners.end(),
                       [&](const engine::Ref<IGameEventListener<T>>& r) { return r.Get() == &listener; });
  }
  // Never saved with the asset; only the enable/disable pairing of listeners keeps it clean.
  std::vector<engine::Ref<IGameEventListener<T>>> _eventListeners;
};

}  // namespace game

#pragma once
// A generic pool of reusable elements with four hooks (create, on-get, on-release, on-destroy).
//
// Get takes the most recently released idle element, or creates one when none is idle, then runs
// on-get. Release runs on-release and keeps the element idle unless `maxSize` are idle already;
// then the element is dropped (on-destroy runs if one is given). With the collection check on, a
// release of an element that is already idle is refused with a logged error and changes nothing.
// Elements that are engine objects are held by handle: one destroyed while idle is skipped.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ObjectPool {
 public:
  using Create = std::function<T*()>;
  using Action = std::function<void(T*)>;

  /// `create` makes a new element (owned by whoever the function gives it to, not by the pool);
  /// the actions may be empty. `defaultCapacity` reserves idle slots only: nothing is created
  /// before the first Get. `maxSize` (at least 1) is the most idle elements kept.
  explicit ObjectPool(Create create, Action onGet = {}, Action onRelease = {}, Action onDestroy = {},
                      bool collectionCheck = true, int defaultCapacity = 10, int maxSize = 10000)
      : _create(std::move(create)),
        _onGet(std::move(onGet)),
        _onRelease(std::move(onRelease)),
        _onDestroy(std::move(onDestroy)),
        _collectionCheck(collectionCheck),
        _maxSize(maxSize) {
    if (_maxSize < 1) {
      Debug::LogError("ObjectPool: max size must be greater than 0; using 1");
      _maxSize = 1;
    }
    _idle.reserve(static_cast<std::size_t>(std::clamp(defaultCapacity, 0, _maxSize)));
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ObjectPool(ObjectPool&&) noexcept = default;
  ObjectPool& operator=(ObjectPool&&) noexcept = default;

  /// An idle element or a new one, after on-get. Null (with a logged error) when there is no
  /// create function or it made nothing. Valid until released or destroyed by its owner.
  T* Get() {
    T* element = nullptr;
    while (!_idle.empty() && !element) {
      element = Resolve(_idle.back());
      _idle.pop_back();
      if (!element) --_countAll;  // destroyed while idle: forgotten
    }
    if (!element) {
      element = _create ? _create() : nullptr;
      if (!element) {
        Debug::LogError("ObjectPool: the create function gave no object");
        return nullptr;
      }
      ++_countAll;
    }
    if (_onGet) _onGet(element);
    return element;
  }

  /// Gives `element` back. Null and (with the check on) already idle elements are refused with a
  /// logged error; the pool stays as it was.
  void Release(T* element) {
    if (!element) {
      Debug::LogError("ObjectPool: trying to release a null object");
      return;
    }
    if (_collectionCheck && IsIdle(element)) {
      Debug::LogError("ObjectPool: trying to release an object that has already been released to the pool");
      return;
    }
    if (_onRelease) _onRelease(element);
    if (static_cast<int>(_idle.size()) < _maxSize) {
      _idle.push_back(Slot(element));
    } else {
      --_countAll;
      if (_onDestroy) _onDestroy(element);
    }
  }

  /// Runs on-destroy for every idle element and forgets them (handed-out elements stay counted).
  void Clear() {
    std::vector<Slot> idle;
    idle.swap(_idle);
    for (const Slot& s : idle) {
      --_countAll;
      if (T* element = Resolve(s); element && _onDestroy) _onDestroy(element);
    }
  }

  /// Elements created and not dropped (handed out plus idle).
  int CountAll() const { return _countAll; }
  int CountActive() const { return _countAll - CountInactive(); }
  int CountInactive() const { return static_cast<int>(_idle.size()); }

 private:
  static constexpr bool kHandles = std::is_base_of_v<Object, T>;
  using Slot = std::conditional_t<kHandles, Ref<T>, T*>;

  static T* Resolve(const Slot& s) {
    if constexpr (kHandles) return s.Get();
    else return s;
  }
  bool IsIdle(const T* element) const {
    // Most recent releases are the likeliest double releases: search from the back.
    return std::any_of(_idle.rbegin(), _idle.rend(), [element](const Slot& s) { return Resolve(s) == element; });
  }

  Create _create;
  Action _onGet, _onRelease, _onDestroy;
  bool _collectionCheck;
  int _maxSize;
  int _countAll = 0;
  std::vector<Slot> _idle;
};

}  // namespace engine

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
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
/// Set of non-zero 64-bit keys (open addressing, linear probing, backward-shift removal). It
/// allocates only when it grows past its largest size so far.
class IdleKeySet {
 public:
  void Reserve(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > _keys.size()) Rehash(capacity);
  }
  bool Contains(std::uint64_t key) const {
    if (_keys.empty()) return false;
    for (std::size_t i = Slot(key);; i = (i + 1) & _mask) {
      if (_keys[i] == key) return true;
      if (_keys[i] == 0) return false;
    }
  }
  void Insert(std::uint64_t key) {
    if ((_count + 1) * 2 > _keys.size()) Rehash(std::max<std::size_t>(16, _keys.size() * 2));
    std::size_t i = Slot(key);
    while (_keys[i] != 0 && _keys[i] != key) i = (i + 1) & _mask;
    if (_keys[i] == 0) ++_count;
    _keys[i] = key;
  }
  void Erase(std::uint64_t key) {
    if (_keys.empty()) return;
    std::size_t i = Slot(key);
    while (_keys[i] != key) {
      if (_keys[i] == 0) return;
      i = (i + 1) & _mask;
    }
    // Shift later entries of the probe run back so lookups never meet a hole too early.
    for (std::size_t j = (i + 1) & _mask; _keys[j] != 0; j = (j + 1) & _mask) {
      const std::size_t home = Slot(_keys[j]);
      if (((j - home) & _mask) >= ((j - i) & _mask)) {
        _keys[i] = _keys[j];
        i = j;
      }
    }
    _keys[i] = 0;
    --_count;
  }
  void Clear() {
    std::fill(_keys.begin(), _keys.end(), 0);
    _count = 0;
  }

 private:
  std::size_t Slot(std::uint64_t key) const {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & _mask;
  }
  void Rehash(std::size_t capacity) {
    std::vector<std::uint64_t> old;
    old.swap(_keys);
    _keys.assign(capacity, 0);
    _mask = capacity - 1;
    _count = 0;
    for (std::uint64_t k : old)
      if (k != 0) Insert(k);
  }
  std::vector<std::uint64_t> _keys;
  std::size_t _mask = 0;
  std::size_t _count = 0;
};
}  // namespace detail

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
    const auto capacity = static_cast<std::size_t>(std::clamp(defaultCapacity, 0, _maxSize));
    _idle.reserve(capacity);
    if (_collectionCheck) _idleKeys.Reserve(capacity);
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
      if (_collectionCheck) _idleKeys.Erase(SlotKey(_idle.back()));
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
    if (_collectionCheck && _idleKeys.Contains(ElementKey(element))) {
      Debug::LogError("ObjectPool: trying to release an object that has already been released to the pool");
      return;
    }
    if (_onRelease) _onRelease(element);
    if (static_cast<int>(_idle.size()) < _maxSize) {
      _idle.push_back(Slot(element));
      if (_collectionCheck) _idleKeys.Insert(ElementKey(element));
    } else {
      --_countAll;
      if (_onDestroy) _onDestroy(element);
    }
  }

  /// Runs on-destroy for every idle element and forgets them (handed-out elements stay counted).
  void Clear() {
    std::vector<Slot> idle;
    idle.swap(_idle);
    _idleKeys.Clear();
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
  // Identity of an element for the already-released check. Objects go by id, which is never
  // reused, so an entry of an object destroyed while idle matches nothing new.
  static std::uint64_t IdKey(ObjectId id) { return static_cast<std::uint64_t>(id.index) << 32 | id.generation; }
  static std::uint64_t ElementKey(const T* element) {
    if constexpr (kHandles) return IdKey(static_cast<const Object*>(element)->id());  // T may hide id()
    else return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(element));
  }
  static std::uint64_t SlotKey(const Slot& s) {
    if constexpr (kHandles) return IdKey(s.id());
    else return ElementKey(s);
  }

  Create _create;
  Action _onGet, _onRelease, _onDestroy;
  bool _collectionCheck;
  int _maxSize;
  int _countAll = 0;
  std::vector<Slot> _idle;
  detail::IdleKeySet _idleKeys;  // keys of _idle, with the check on
};

}  // namespace engine

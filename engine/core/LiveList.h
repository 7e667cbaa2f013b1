#pragma once
// The live components of one kind that an engine service steps every frame, in attach order.
// Components add themselves in OnAttached and remove themselves in OnDetached. A walk visits the
// entries that existed when it began; entries removed during the walk are skipped, never touched.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class LiveList {
 public:
  void Add(T* item) { _items.push_back(item); }
  void Remove(T* item) {
    for (T*& p : _items)
      if (p == item) p = nullptr;
    if (_walking == 0) Compact();
  }
  /// Calls fn(T&) for every entry present when the walk starts.
  template <class Fn>
  void ForEach(Fn&& fn) {
    ++_walking;
    const std::size_t count = _items.size();
    for (std::size_t i = 0; i < count; ++i)
      if (T* item = _items[i]) fn(*item);
    if (--_walking == 0) Compact();
  }
  const std::vector<T*>& items() const { return _items; }

 private:
  void Compact() { std::erase(_items, nullptr); }
  std::vector<T*> _items;
  int _walking = 0;
};

}  // namespace engine

#pragma once
// Weak handle to an Object (or an interface implemented by one). Passed by value; reads as null
// once the target is destroyed. The one way to keep a reference past the current call.
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  /// The target, or null when unset or destroyed. Valid for the current call only.
  T* Get() const { return _target && Object::IsAlive(_id) ? _target : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId id() const { return _id; }

  void Reset(T* target = nullptr) {
    _target = target;
    _id = target ? AsObject(target)->id() : ObjectId{};
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  /// The Object behind an interface pointer (interfaces are polymorphic).
  static const Object* AsObject(const T* target) {
    if constexpr (std::is_base_of_v<Object, T>) return target;
    else return dynamic_cast<const Object*>(target);
  }

 private:
  T* _target = nullptr;
  ObjectId _id;
};

}  // namespace engine

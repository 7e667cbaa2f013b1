#pragma once
// Scene-bound event lists: calls of named operations on scene objects, set in files as
//     [{"target": "Path/To/Object", "method": "Type.Operation" or "Operation", "args": [1]}]
// plus run-time listeners added in code. SceneEvent<> takes no argument, SceneEvent<T> one.
// Invoking runs the bound calls in list order, then the run-time listeners in the order added.
// An entry with "args" passes those; one without passes the event's own argument (or nothing to
// an operation that takes none). Targets are checked when the file loads; a target destroyed at
// run time is skipped quietly. Instantiate points targets inside the copied tree to the copies;
// copies carry the bound calls, never the run-time listeners.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"

namespace engine {

struct MethodInfo;

/// One call bound in a file.
struct SceneEventCall {
  std::string targetPath;           ///< as written
  std::string method;               ///< as written
  Json args;                        ///< the "args" array as written; null when absent
  Ref<Object> target;               ///< the component (or GameObject) that has the operation
  const TypeInfo* owner = nullptr;  ///< declares the operation (casts `target`)
  const MethodInfo* info = nullptr;
  std::shared_ptr<const void> argument;  ///< "args" read once at load, of the operation's type
};

/// Handle of a run-time listener, for RemoveListener; zero is none.
struct ListenerHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class SceneEventBase {
 public:
  int GetPersistentEventCount() const { return static_cast<int>(_calls.size()); }
  /// Operation name of bound call `index` ("" when out of range).
  const std::string& GetPersistentMethodName(int index) const;
  const std::vector<SceneEventCall>& calls() const { return _calls; }

  /// Reads a list from a file; targets and operations are checked once the file's objects exist.
  /// `payload` is the event's argument type (null for none).
  void ReadCalls(const Json& v, LoadContext& ctx, const std::type_info* payload, bool payloadIsObject);
  Json WriteCalls() const;
  void RemapCalls(const RemapTable& table);

 protected:
  /// Runs the bound calls; `payloadObject` is the payload as an Object when it is one.
  void InvokeCalls(const void* payload, const std::type_info* payloadType, Object* payloadObject) const;

 private:
  void Bind(std::size_t index, const std::string& where, LoadContext& ctx, const std::type_info* payload,
            bool payloadIsObject);
  std::vector<SceneEventCall> _calls;
};

template <class... A>
class SceneEvent : public SceneEventBase {
  static_assert(sizeof...(A) <= 1, "a scene-bound event takes no or one argument");

 public:
  using Listener = std::function<void(A...)>;

  SceneEvent() = default;
  SceneEvent(const SceneEvent& other) : SceneEventBase(other) {}
  SceneEvent& operator=(const SceneEvent& other) {
    SceneEventBase::operator=(other);
    return *this;
  }

  /// Adds a run-time listener; keep the handle to remove this one later.
  ListenerHandle AddListener(Listener listener) {
    _listeners.push_back({++_nextId, std::make_shared<Listener>(std::move(listener))});
    return {_nextId};
  }
  /// Removes one run-time listener (also from inside an invocation: it is not called after).
  void RemoveListener(ListenerHandle handle) {
    for (Entry& e : _listeners)
      if (e.id == handle.id) e.fn.reset();
    Compact();
  }
  /// Removes every run-time listener; the calls bound in the file stay.
  void RemoveAllListeners() {
    for (Entry& e : _listeners) e.fn.reset();
    Compact();
  }
  int GetListenerCount() const {
    int n = 0;
    for (const Entry& e : _listeners) n += e.fn ? 1 : 0;
    return n;
  }

  /// Bound calls in list order, then run-time listeners; listeners added meanwhile wait for the
  /// next invocation.
  void Invoke(A... args) {
    if constexpr (sizeof...(A) == 0) {
      InvokeCalls(nullptr, nullptr, nullptr);
    } else {
      InvokePayload(args...);
    }
    ++_invoking;
    const std::size_t count = _listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<Listener> fn = _listeners[i].fn;  // the list may grow during the call
      if (fn) (*fn)(args...);
    }
    --_invoking;
    Compact();
  }

 private:
  struct Entry {
    std::uint32_t id;
    std::shared_ptr<Listener> fn;  // null once removed
  };

  template <class T>
  void InvokePayload(const T& arg) {
    Object* asObject = nullptr;
    if constexpr (std::is_pointer_v<T> && std::is_polymorphic_v<std::remove_pointer_t<T>>)
      asObject = dynamic_cast<Object*>(arg);
    InvokeCalls(&arg, &typeid(T), asObject);
  }

  void Compact() {
    if (_invoking == 0) std::erase_if(_listeners, [](const Entry& e) { return !e.fn; });
  }

  std::vector<Entry> _listeners;
  std::uint32_t _nextId = 0;
  int _invoking = 0;
};

template <class... A>
struct Codec<SceneEvent<A...>> {
  static constexpr bool kHasRefs = true;
  static void Read(const Json& v, SceneEvent<A...>& out, LoadContext& ctx) {
    if constexpr (sizeof...(A) == 0) {
      out.ReadCalls(v, ctx, nullptr, false);
    } else {
      using T = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
      constexpr bool isObject = std::is_pointer_v<T> && std::is_polymorphic_v<std::remove_pointer_t<T>>;
      out.ReadCalls(v, ctx, &typeid(T), isObject);
    }
  }
  static Json Write(const SceneEvent<A...>& e) { return e.WriteCalls(); }
  static void Remap(SceneEvent<A...>& e, const RemapTable& table) { e.RemapCalls(table); }
};

}  // namespace engine

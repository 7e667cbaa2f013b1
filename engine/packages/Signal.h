#pragma once
// A list of C++ callbacks raised together, and the connections that remove them again.
// A ScopedConnection disconnects when it goes away, so a subscriber that keeps one as a member
// is unsubscribed when it dies; a connection outliving its signal is harmless.
// Callbacks may connect and disconnect (themselves or others) while the signal is raised: ones
// added during a raise are called from the next raise on, ones removed are not called again.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SignalSlots {
  struct Slot {
    std::uint64_t id;
    bool connected;
  };
  std::vector<Slot> slots;
  std::uint64_t nextId = 1;
  int raising = 0;
  virtual ~SignalSlots() = default;
  virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

/// Handle to one subscription. Copyable; Disconnect through any copy removes it.
class Connection {
 public:
  Connection() = default;
  void Disconnect() {
    if (auto slots = _slots.lock()) slots->Remove(_id);
    _slots.reset();
  }
  /// True while the subscription and its signal exist.
  bool connected() const;

 private:
  template <class...> friend class Signal;
  Connection(std::weak_ptr<detail::SignalSlots> slots, std::uint64_t id) : _slots(std::move(slots)), _id(id) {}
  std::weak_ptr<detail::SignalSlots> _slots;
  std::uint64_t _id = 0;
};

/// Owns a subscription: disconnects it on destruction or when another is assigned.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : _c(std::move(c)) {}
  ScopedConnection(ScopedConnection&& other) noexcept : _c(std::exchange(other._c, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      _c.Disconnect();
      _c = std::exchange(other._c, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { _c.Disconnect(); }
  void Disconnect() { _c.Disconnect(); }
  bool connected() const { return _c.connected(); }

 private:
  Connection _c;
};

template <class... Args>
class Signal {
 public:
  using Callback = std::function<void(Args...)>;

  Signal() : _state(std::make_shared<State>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  /// Adds `fn` at the end of the list; keep the result to unsubscribe.
  [[nodiscard]] Connection Connect(Callback fn) {
    const std::uint64_t id = _state->nextId++;
    _state->slots.push_back({id, true});
    _state->callbacks.push_back(std::move(fn));
    return Connection(_state, id);
  }
  /// Calls every subscriber in subscription order.
  void operator()(Args... args) const {
    std::shared_ptr<State> keep = _state;  // a callback may destroy the signal's owner
    const std::size_t count = keep->slots.size();
    ++keep->raising;
    for (std::size_t i = 0; i < count; ++i) {
      if (!keep->slots[i].connected) continue;
      Callback fn = keep->callbacks[i];  // a copy: the list may grow during the call
      fn(args...);
    }
    if (--keep->raising == 0) keep->Compact();
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& s : _state->slots) n += s.connected ? 1 : 0;
    return n;
  }
  void DisconnectAll() {
    for (auto& s : _state->slots) s.connected = false;
    if (_state->raising == 0) _state->Compact();
  }

 private:
  struct State : detail::SignalSlots {
    std::vector<Callback> callbacks;
    void Remove(std::uint64_t id) override {
      for (auto& s : slots)
        if (s.id == id) s.connected = false;
      if (raising == 0) Compact();
    }
    void Compact() {
      std::size_t out = 0;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].connected) continue;
        slots[out] = slots[i];
        callbacks[out] = std::move(callbacks[i]);
        ++out;
      }
      slots.resize(out);
      callbacks.resize(out);
    }
  };
  std::shared_ptr<State> _state;
};

inline bool Connection::connected() const {
  auto slots = _slots.lock();
  if (!slots) return false;
  for (const auto& s : slots->slots)
    if (s.id == _id) return s.connected;
  return false;
}

}  // namespace engine

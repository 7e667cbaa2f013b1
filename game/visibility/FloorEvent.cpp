/*
 * Keeps a list of callbacks with their owners and calls those whose owner is still alive.
 * Subscribe and Unsubscribe build a new list without the dead entries.
 */
#include "game/visibility/FloorEvent.h"

#include <algorithm>

namespace game {

void FloorEvent::Subscribe(engine::Object* owner, std::function<void(Floor)> fn) {
  if (!owner || !fn) return;
  std::vector<Listener> next;
  next.reserve(_listeners.size() + 1);
  for (const Listener& l : _listeners)
    if (l.owner) next.push_back(l);
  next.push_back({owner, std::move(fn)});
  _listeners = std::move(next);  // the whole list is replaced at once
}

void FloorEvent::Unsubscribe(const engine::Object* owner) {
  std::vector<Listener> next;
  for (const Listener& l : _listeners)
    if (l.owner && l.owner.Get() != owner) next.push_back(l);
  _listeners = std::move(next);
}

void FloorEvent::Invoke(Floor floor) const {
  // The copy keeps the loop valid when a callback replaces _listeners. A listener unsubscribed
  // during the call still runs, unless its owner is destroyed before its turn.
  const std::vector<Listener> now = _listeners;
  for (const Listener& l : now)
    if (l.owner) l.fn(floor);
}

std::size_t FloorEvent::count() const {
  return static_cast<std::size_t>(std::count_if(_listeners.begin(), _listeners.end(), [](const Listener& l) { return bool(l.owner); }));
}

}  // namespace game

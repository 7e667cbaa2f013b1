/*
 * Passes file contents from a caller to one background thread through a single slot guarded by a
 * mutex. Submit fills the slot and wakes Run, which empties it, writes with the lock released and
 * leaves the result for TakeOutcome. Wait and Stop sleep until the slot is empty and the writer
 * idle.
 */
#include "engine/storage/WriteBehind.h"

#include <utility>

#include "engine/storage/FileSystem.h"

namespace engine {

WriteBehind::~WriteBehind() { Stop(); }

void WriteBehind::Submit(std::filesystem::path target, std::string text) {
  {
    std::lock_guard lock(_mutex);
    _target = std::move(target);
    _pending = std::move(text);
    if (!_thread.joinable()) {
      _stop = false;
      _thread = std::thread([this] { Run(); });
    }
  }
  _wake.notify_one();
}

std::optional<std::string> WriteBehind::TakeOutcome() {
  std::lock_guard lock(_mutex);
  return std::exchange(_outcome, std::nullopt);
}

void WriteBehind::Wait() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return !_pending && !_busy; });
}

void WriteBehind::Stop() {
  {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_pending && !_busy; });
    _stop = true;
  }
  _wake.notify_one();
  if (_thread.joinable()) _thread.join();
}

void WriteBehind::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _pending || _stop; });
    if (!_pending) return;  // stopping, nothing left
    // Copied under the lock, since Submit may change _target during the write.
    const std::filesystem::path target = _target;
    const std::string text = std::move(*_pending);
    _pending.reset();
    // Covers the time after the slot is emptied, so Wait does not return mid-write.
    _busy = true;
    lock.unlock();
    std::string error;
    const bool ok = FileSystem::WriteAtomically(target, text, error);
    lock.lock();
    _busy = false;
    _outcome = ok ? std::string() : (error.empty() ? std::string("unknown error") : error);
    if (!_pending) _idle.notify_all();
  }
}

}  // namespace engine

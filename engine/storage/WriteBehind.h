#pragma once
// A writer thread that replaces one file at a time in the background (FileSystem::WriteAtomically),
// so a frame that changed the preference store does not wait for the disk's flushes. Only the
// newest text matters: a text handed in while an older one still waits replaces it (the file
// would have been overwritten at once anyway), so the file never goes back to an older content.
// No game logic runs on the thread: it only writes bytes the frame already produced.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class WriteBehind {
 public:
  WriteBehind() = default;
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  /// Waits for the last write and ends the thread.
  ~WriteBehind();

  /// Hands `text` to the thread to replace `target` (started on first use).
  void Submit(std::filesystem::path target, std::string text);
  /// The outcome of the latest write finished since the last call: nothing when none finished,
  /// an empty string when it succeeded, else the reason it failed.
  std::optional<std::string> TakeOutcome();
  /// Blocks until nothing waits and nothing is being written.
  void Wait();
  /// Wait(), then ends the thread (it starts again at the next Submit).
  void Stop();

 private:
  void Run();
  std::mutex _mutex;
  std::condition_variable _wake, _idle;
  std::thread _thread;
  std::filesystem::path _target;
  std::optional<std::string> _pending;  // the text waiting to be written
  bool _busy = false;
  bool _stop = false;
  std::optional<std::string> _outcome;
};

}  // namespace engine

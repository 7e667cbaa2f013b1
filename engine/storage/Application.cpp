/*
 * Holds the application's settings: the data dir, the reported platform and network state, with
 * quit and URL requests passed on. The mutable state sits in one static object behind State(). A
 * configured data dir is prepared, locked and kept across runs; without one, persistentDataPath
 * creates a temporary folder on first use, which is removed when the run ends.
 * SetPersistentDataPath checks the folder, takes the lock and clears leftovers in that order, and
 * changes the configured path only after these steps.
 */
#include "engine/storage/Application.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/storage/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/core/LoadContext.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// An exclusive lock on the configured data dir, held while it is configured: one camp at a time.
class DirLock {
 public:
  DirLock() = default;
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;
  ~DirLock() { Release(); }
  // False with a reason when another process holds the dir.
  bool Take(const fs::path& dir, std::string& error) {
    // O_CLOEXEC closes the descriptor when the process execs another program, which would
    // otherwise inherit it and keep the lock alive.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      error = "data dir '" + dir.string() + "' cannot be opened: " + std::strerror(errno);
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // The reason is built before close, which may change errno.
      error = errno == EWOULDBLOCK ? "data dir '" + dir.string() + "' is in use by another camp"
                                   : "data dir '" + dir.string() + "' cannot be locked: " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    // The old lock goes only once the new one is held, so a failed Take leaves the current dir
    // locked.
    Release();
    _fd = fd;
    return true;
  }
  void Release() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

 private:
  int _fd = -1;
};

struct ApplicationState {
  std::string configured;  // survives runs
  DirLock lock;            // held while `configured` is set
  std::string temporary;   // this run's own folder when none is configured
  RuntimePlatform platform = RuntimePlatform::Other;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

void RemoveTemporary(ApplicationState& s) {
  if (s.temporary.empty()) return;
  std::error_code ec;
  // Removal is best effort: the error is dropped and the path is forgotten either way.
  fs::remove_all(s.temporary, ec);
  s.temporary.clear();
}

ApplicationState& State() {
  static ApplicationState state;
  static const bool registered = Statics::Register([] {
    ApplicationState& s = State();
    RemoveTemporary(s);
    s.platform = RuntimePlatform::Other;
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  });
  (void)registered;
  return state;
}

// After everything else of the run's end (the preference flush at quit runs before).
const bool kHooked = Runtime::AddHook(FramePhase::RunEnd, 1000, [] { RemoveTemporary(State()); });

// Creates `dir` and proves a file can be written in it.
bool PrepareFolder(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    error = "data dir '" + dir.string() + "' cannot be created" + (ec ? ": " + ec.message() : "");
    return false;
  }
  // A fresh, exclusively created name: nothing planted in the dir is opened or truncated.
  std::string probe = (dir / ".camp-write-check-XXXXXX").string();
  // mkostemp replaces the six X in place, so `probe` holds the real file name for unlink below.
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "data dir '" + dir.string() + "' is not writable: " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

const std::string& Application::persistentDataPath() {
  ApplicationState& s = State();
  if (!s.configured.empty()) return s.configured;
  if (s.temporary.empty()) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "camp-run-XXXXXX").string();
    // mkdtemp writes the real name into `pattern`. If it fails, `temporary` stays empty, so the
    // error is logged and the next call tries again.
    if (::mkdtemp(pattern.data())) s.temporary = fs::canonical(pattern, ec).string();
    if (s.temporary.empty()) Debug::LogError("Application: cannot create a temporary data dir");
  }
  return s.temporary;
}

bool Application::SetPersistentDataPath(const std::string& dir, std::string* error) {
  // The first failure fills `reason`, and each later step runs only while it is empty.
  std::string reason;
  if (dir.empty()) reason = "data dir is empty";
  std::error_code ec;
  fs::path absolute = reason.empty() ? fs::absolute(dir, ec) : fs::path();
  if (reason.empty() && !PrepareFolder(absolute, reason)) absolute.clear();
  // The canonical form makes different spellings equal: "data" and "data/../data" give one path
  // and count as the same dir below.
  const std::string canonical = reason.empty() ? fs::canonical(absolute, ec).string() : std::string();
  ApplicationState& s = State();
  // Setting the current dir again must skip the lock: flock treats a second open of the dir as
  // another holder, so Take would be refused by this process's own lock.
  if (reason.empty() && canonical != s.configured && !s.lock.Take(canonical, reason)) absolute.clear();
  if (!reason.empty()) {
    if (error) *error = reason;
    return false;
  }
  // Runs with the lock held, and not when the dir is unchanged, since temporaries there could
  // belong to this process.
  if (canonical != s.configured) FileSystem::RemoveStaleTemporaries(canonical);  // left by a killed run
  s.configured = canonical;
  return true;
}

void Application::ClearPersistentDataPath() {
  // From here on persistentDataPath falls back to the run's temporary folder, and once the lock is
  // released another process can take the dir.
  State().configured.clear();
  State().lock.Release();
}
bool Application::hasPersistentDataPath() { return !State().configured.empty(); }

std::string Application::DefaultDataPath() {
  // An empty variable counts as unset. CAMP_DATA_DIR is taken as it stands;
  // XDG_DATA_HOME=/srv/data gives "/srv/data/camp", and HOME=/home/me gives
  // "/home/me/.local/share/camp".
  if (const char* dir = std::getenv("CAMP_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "camp").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "camp").string();
}

const std::string& Application::productName() { return ProjectSettings::Current().productName; }

RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }
NetworkReachability Application::internetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }

void Application::Configure(const Json& block, LoadContext& ctx) {
  if (!block.is_object()) ctx.Fail("expected an object of platform settings");
  if (auto os = block.find("os"); os != block.end()) {
    auto scope = ctx.Enter("os");
    // A value that isn't a string becomes empty here, matches no name and reaches the same Fail as
    // an unknown one.
    const std::string name = os->is_string() ? os->get<std::string>() : std::string();
    if (name == "android") SetPlatform(RuntimePlatform::Android);
    else if (name == "ios") SetPlatform(RuntimePlatform::IOS);
    else if (name == "other") SetPlatform(RuntimePlatform::Other);
    else ctx.Fail("expected \"android\", \"ios\" or \"other\", got " + os->dump());
  }
  if (auto net = block.find("internet"); net != block.end()) {
    auto scope = ctx.Enter("internet");
    // true means the same as "wifi", and false the same as "none".
    if (net->is_boolean()) {
      SetInternetReachability(net->get<bool>() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                               : NetworkReachability::NotReachable);
    } else if (*net == "wifi") {
      SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    } else if (*net == "carrier") {
      SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    } else if (*net == "none") {
      SetInternetReachability(NetworkReachability::NotReachable);
    } else {
      ctx.Fail("expected true, false, \"wifi\", \"carrier\" or \"none\", got " + net->dump());
    }
  }
}

void Application::OpenURL(std::string_view url) { Trace::Write("url", {{"op", "open"}, {"url", url}}); }

void Application::Quit() { Runtime::RequestQuit(); }

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android: return "android";
    case RuntimePlatform::IOS: return "ios";
    case RuntimePlatform::Other: return "other";
  }
  // Reached only when the value is none of the enum's named ones, for instance after a cast from
  // an integer.
  return "other";
}

}  // namespace engine

/*
 * Carries out file and folder operations confined to the data dir and reports failure through the
 * result. Public operations turn the caller's path into a Target through Resolve, which logs a
 * refusal, while Refusal asks Locate directly and so stays silent. A traced operation writes its
 * trace entry once the path is accepted and before the work starts, so an operation that then
 * fails is still in the trace. WriteAllText and CopyFile both put new content on disk through
 * WriteAtomically, whose steps consult the shared gFailingStep to simulate faults.
 */
#include "engine/storage/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/storage/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/core/Json.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Declared ahead because ReadAllText and CopyFile come before the definition; both unnamed
// namespace blocks are the same namespace, so this is the same function.
bool ReadWhole(const fs::path& file, std::string& text, std::string& error);

// An accepted path in two forms: `full` is absolute and normalised for system calls, `relative`
// uses forward slashes for traces and messages. The data dir itself has the relative form ".".
struct Target {
  fs::path full;
  std::string relative;  // as traced
};

// Compares whole path segments, not characters: for root /d/camp, the path /d/campfire gives
// "../campfire" and is outside, although it shares the prefix. The root itself gives "." and
// counts as inside.
bool Inside(const fs::path& path, const fs::path& root) {
  const fs::path rel = path.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

// The absolute path of `path` in the data dir, or nothing with the reason in `why`.
std::optional<Target> Locate(std::string_view path, std::string& why) {
  const fs::path root(Application::persistentDataPath());
  if (root.empty()) {
    why = "there is no data dir";
    return std::nullopt;
  }
  // System calls end a name at the first NUL, so without this the path checked and the path opened
  // could differ.
  if (path.find('\0') != std::string_view::npos) {
    why = "the path contains a NUL character";
    return std::nullopt;
  }
  const fs::path given{std::string(path)};
  // Normalising comes before the check so that ".." is resolved first: with root /d/camp,
  // "Saves/../../x" becomes /d/x and is refused.
  fs::path full = (given.is_absolute() ? given : root / given).lexically_normal();
  if (!full.has_filename() && full.has_parent_path()) full = full.parent_path();  // "Saves/"
  bool inside = Inside(full, root);
  if (inside) {
    // Symbolic links: the existing part of the path must resolve inside too, and a link at the
    // end must point to something that exists inside.
    std::error_code ec;
    // weakly_canonical accepts a tail that does not exist yet, which creating a file needs.
    // canonical demands existence, so a dangling link sets `ec` and is refused. The result has its
    // links resolved, so comparing it with `root` relies on `root` containing no links itself.
    const fs::path real = fs::is_symlink(fs::symlink_status(full, ec)) ? fs::canonical(full, ec) : fs::weakly_canonical(full, ec);
    inside = !ec && (real == root || Inside(real, root));
  }
  if (!inside) {
    why = "the path leaves the data dir";
    return std::nullopt;
  }
  return Target{full, full.lexically_relative(root).generic_string()};
}

// The same, logged when refused.
std::optional<Target> Resolve(std::string_view path, std::string_view op) {
  std::string why;
  auto target = Locate(path, why);
  if (!target && why != "there is no data dir")  // Application logs that one itself
    Debug::LogError("FileSystem: " + std::string(op) + " of '" + Printable(path) + "' refused: " + why);
  return target;
}

void TraceOp(std::string_view op, const Target& t) { Trace::Write("file", {{"op", op}, {"path", t.relative}}); }

// Always returns false, so callers can end with `return done || Fail(...)`, which logs only when
// `done` is false.
bool Fail(std::string_view op, const Target& t, std::string_view why) {
  Debug::LogError("FileSystem: " + std::string(op) + " of '" + t.relative + "' failed: " + std::string(why));
  return false;
}

// A folder that cannot be opened gives an empty list without a log entry; an error midway ends the
// walk and keeps the names found so far.
std::vector<std::string> List(std::string_view dir, bool folders) {
  std::vector<std::string> names;
  auto target = Resolve(dir, "listing");
  if (!target) return names;
  std::error_code ec;
  for (fs::directory_iterator it(target->full, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // These checks follow links, so a link to a folder is listed as a folder. An entry whose type
    // cannot be determined is left out.
    if ((folders ? it->is_directory(typeError) : it->is_regular_file(typeError)) && !typeError)
      names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());  // the same order on every machine
  // The prefix is `dir` as the caller spelled it, so each result can be passed straight back to
  // the other operations.
  for (std::string& n : names) n = FileSystem::Combine(dir, n);
  return names;
}

}  // namespace

// A refused path is logged and answers false, as does a folder. The checks for existence are not
// traced.
bool FileSystem::FileExists(std::string_view path) {
  auto t = Resolve(path, "exists check");
  std::error_code ec;
  return t && fs::is_regular_file(t->full, ec);
}

bool FileSystem::DirectoryExists(std::string_view path) {
  auto t = Resolve(path, "exists check");
  std::error_code ec;
  return t && fs::is_directory(t->full, ec);
}

std::optional<std::string> FileSystem::ReadAllText(std::string_view path) {
  auto t = Resolve(path, "read");
  if (!t) return std::nullopt;
  TraceOp("read", *t);
  std::error_code ec;
  // Opening a folder for reading can succeed, so the type is checked first to give a clear reason.
  if (!fs::is_regular_file(t->full, ec)) {
    Fail("read", *t, "no such file");
    return std::nullopt;
  }
  std::string text, error;
  if (!ReadWhole(t->full, text, error)) {
    Fail("read", *t, error);
    return std::nullopt;
  }
  return text;
}

bool FileSystem::WriteAllText(std::string_view path, std::string_view text) {
  auto t = Resolve(path, "write");
  if (!t) return false;
  TraceOp("write", *t);
  std::error_code ec;
  if (!fs::is_directory(t->full.parent_path(), ec)) return Fail("write", *t, "its folder does not exist");
  std::string error;
  return WriteAtomically(t->full, text, error) || Fail("write", *t, error);
}

bool FileSystem::DeleteFile(std::string_view path) {
  auto t = Resolve(path, "delete");
  if (!t) return false;
  TraceOp("delete", *t);
  std::error_code ec;
  // fs::remove would also delete an empty folder, so folders are turned away beforehand.
  if (fs::is_directory(t->full, ec)) return Fail("delete", *t, "it is a folder");
  fs::remove(t->full, ec);
  return !ec || Fail("delete", *t, ec.message());
}

bool FileSystem::CopyFile(std::string_view from, std::string_view to, bool overwrite) {
  auto src = Resolve(from, "copy");
  // The destination is resolved only when the source was accepted, so a refused copy logs one
  // refusal, not two.
  auto dst = src ? Resolve(to, "copy") : std::nullopt;
  if (!src || !dst) return false;
  Trace::Write("file", {{"op", "copy"}, {"path", src->relative}, {"to", dst->relative}});
  std::error_code ec;
  if (!fs::is_regular_file(src->full, ec)) return Fail("copy", *src, "no such file");
  if (fs::exists(dst->full, ec) && !overwrite) return Fail("copy", *src, "'" + dst->relative + "' already exists");
  // Needed even with `overwrite`, which permits replacing a file but not a folder.
  if (fs::is_directory(dst->full, ec)) return Fail("copy", *src, "'" + dst->relative + "' is a folder");
  // A new file renamed into place: a hard link at `to` keeps the other name's data.
  std::string text, error;
  // The whole source is held in memory. Only its bytes are carried over: the copy gets the
  // permissions WriteAtomically sets.
  if (!ReadWhole(src->full, text, error)) return Fail("copy", *src, error);
  return WriteAtomically(dst->full, text, error) || Fail("copy", *src, error);
}

bool FileSystem::CreateDirectory(std::string_view path) {
  auto t = Resolve(path, "mkdir");
  if (!t) return false;
  TraceOp("mkdir", *t);
  std::error_code ec;
  fs::create_directories(t->full, ec);
  if (ec) return Fail("mkdir", *t, ec.message());
  // create_directories reports no error for a folder that already exists, so success is judged by
  // whether a folder is there now.
  return fs::is_directory(t->full, ec) || Fail("mkdir", *t, "a file of that name exists");
}

bool FileSystem::DeleteDirectory(std::string_view path, bool recursive) {
  auto t = Resolve(path, "rmdir");
  if (!t) return false;
  TraceOp("rmdir", *t);
  std::error_code ec;
  // Locate reduces each spelling of the root, such as "", "." or "Saves/..", to ".", so this one
  // comparison covers them. It must stay ahead of remove_all.
  if (t->relative == ".") return Fail("rmdir", *t, "the data dir itself is never removed");
  if (!fs::is_directory(t->full, ec)) return Fail("rmdir", *t, "no such folder");
  // is_empty returns false on an error, so a folder that cannot be examined is kept.
  if (!recursive && !fs::is_empty(t->full, ec)) return Fail("rmdir", *t, "the folder is not empty");
  fs::remove_all(t->full, ec);
  return !ec || Fail("rmdir", *t, ec.message());
}

std::string FileSystem::Refusal(std::string_view path) {
  std::string why;
  return Locate(path, why) ? std::string() : why;
}

std::vector<std::string> FileSystem::GetFiles(std::string_view dir) { return List(dir, false); }
std::vector<std::string> FileSystem::GetDirectories(std::string_view dir) { return List(dir, true); }

// Purely textual: "Saves" and "Saves/" both join with "a" to "Saves/a", and ".." is left for
// Locate to judge.
std::string FileSystem::Combine(std::string_view a, std::string_view b) {
  if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (out.back() != '/') out.push_back('/');
  return out.append(b);
}

// A path made only of slashes gives an empty string.
std::string FileSystem::GetFileName(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::optional<FileSystem::WriteStep> gFailingStep;
// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool kFaultReset = Statics::Register([] { gFailingStep.reset(); });

// True (with errno set to an I/O error) when the test seam makes `step` fail.
bool Injected(FileSystem::WriteStep step) {
  // An empty optional never equals a step, so nothing fails unless a fault was set.
  if (gFailingStep != step) return false;
  errno = EIO;
  return true;
}

// Writes all of `text` at the start of `fd`.
bool WriteAll(int fd, std::string_view text) {
  // pwrite may accept only part of the data: if it takes 4 of 10 bytes, the next call sends the
  // other 6 at offset 4. Empty text succeeds without a call.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero result sets no errno and retrying could loop forever, so it is turned into an I/O
      // error.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename inside `dir` survive a crash.
bool FlushFolder(const fs::path& dir, std::string& error) {
  if (Injected(FileSystem::WriteStep::FlushFolder)) {
    error = "cannot flush the folder: " + Reason(errno);
    return false;
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    // The reason is taken before close, which may change errno.
    error = "cannot flush the folder: " + Reason(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

// WriteAtomically builds names with this mark and RemoveStaleTemporaries recognises them by it, so
// the two must agree.
constexpr std::string_view kTempMark = ".tmp-";

bool ReadWhole(const fs::path& file, std::string& text, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  // On a read error `text` may hold a partial file; callers must use it only when the result is
  // true.
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

bool FileSystem::MoveFile(std::string_view from, std::string_view to) {
  auto src = Resolve(from, "move");
  auto dst = src ? Resolve(to, "move") : std::nullopt;
  if (!src || !dst) return false;
  Trace::Write("file", {{"op", "move"}, {"path", src->relative}, {"to", dst->relative}});
  std::error_code ec;
  // is_regular_file follows links, so the link itself is tested separately; a link as source is
  // refused.
  if (!fs::is_regular_file(src->full, ec) || fs::is_symlink(fs::symlink_status(src->full, ec)))
    return Fail("move", *src, "no such file");
  // A hard link fails when `to` exists, so an earlier file of that name is never replaced.
  if (::link(src->full.c_str(), dst->full.c_str()) != 0) return Fail("move", *src, "'" + dst->relative + "': " + Reason(errno));
  // If this fails, both names refer to the same data and nothing is lost.
  if (::unlink(src->full.c_str()) != 0) return Fail("move", *src, "the old name cannot be removed: " + Reason(errno));
  std::string error;
  return FlushFolder(dst->full.parent_path(), error) || Fail("move", *dst, error);
}

void FileSystem::FailWriteStepForTesting(std::optional<WriteStep> step) { gFailingStep = step; }

bool FileSystem::WriteAtomically(const fs::path& target, std::string_view text, std::string& error) {
  // A fresh name created exclusively beside the target: a link planted there is never followed.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + std::string(kTempMark) + "XXXXXX")).string();
  // mkostemp overwrites the six X's in `temp` with the name it chose, for example
  // ".a.json.tmp-Ab12Cd" for a.json. The file sits in the target's folder because rename cannot
  // cross file systems.
  const int fd = Injected(WriteStep::CreateTemp) ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a temporary file beside it: " + Reason(errno);
    return false;
  }
  const std::string tempName = fs::path(temp).filename().string();
  // mkostemp creates the file readable by its owner only; fchmod sets the final mode regardless of
  // the umask.
  bool ok = ::fchmod(fd, 0644) == 0;
  if (!ok) error = "cannot set the permissions of '" + tempName + "': " + Reason(errno);
  // Each step runs only while `ok` holds and stores its own result there, so `error` describes the
  // first failure.
  if (ok && !(ok = !Injected(WriteStep::Write) && WriteAll(fd, text))) error = "cannot write '" + tempName + "': " + Reason(errno);
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete content.
  if (ok && !(ok = !Injected(WriteStep::Flush) && ::fsync(fd) == 0)) error = "cannot flush '" + tempName + "': " + Reason(errno);
  // close runs even after a failed step so the descriptor is not leaked; testing `ok` last keeps
  // the earlier reason.
  if ((::close(fd) != 0 || Injected(WriteStep::Close)) && ok) {
    ok = false;
    error = "cannot close '" + tempName + "': " + Reason(errno);
  }
  if (ok && !(ok = !Injected(WriteStep::Rename) && std::rename(temp.c_str(), target.c_str()) == 0)) error = "cannot replace the file: " + Reason(errno);
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  return FlushFolder(target.parent_path(), error);
}

void FileSystem::RemoveStaleTemporaries(const fs::path& root) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::size_t mark = name.rfind(kTempMark);
    // The 6 is the length of mkostemp's random part: in ".prefs.json.tmp-Ab12Cd" the mark is at
    // 11, and 11 + 5 + 6 equals the full length of 22.
    const bool ours = name.starts_with(".") && mark != std::string::npos && name.size() == mark + kTempMark.size() + 6;
    const bool legacy = name == "prefs.json.tmp";  // the fixed name of earlier versions
    std::error_code typeError;
    if ((ours || legacy) && it->is_regular_file(typeError) && !it->is_symlink(typeError)) {
      // A separate error code, because the loop stops when `ec` is set and one file that cannot be
      // removed must not end the sweep.
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

}  // namespace engine

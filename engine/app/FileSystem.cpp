/*
 * Gives the game file access confined to its data dir. The public operations that touch the disk
 * first pass their paths through Resolve, which yields the real path and a relative one for
 * messages, or nothing. Failures are not thrown but logged, and come back as false, nullopt or an
 * empty list. WriteAllText goes on to WriteAtomically, which takes a path that is already resolved
 * and swaps in a finished temporary file. The write steps consult one shared setting through which
 * tests make a chosen step fail.
 */
#include "engine/app/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct Target {
  fs::path full;
  std::string relative;  // as traced
};

// Compares whole path components without touching the disk. With root /data, /data/a gives "a" and
// /data itself gives ".", both inside, while /etc gives "../etc" and is outside. A file named
// "..a" is not mistaken for a step upwards.
bool Inside(const fs::path& path, const fs::path& root) {
  const fs::path rel = path.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

// The absolute path of `path` in the data dir, or nothing (logged) when it leaves the data dir.
std::optional<Target> Resolve(std::string_view path, std::string_view op) {
  const fs::path root(Application::persistentDataPath());
  if (root.empty()) return std::nullopt;  // already logged by Application
  const fs::path given{std::string(path)};
  // Normalising first folds the dots away, so "a/../../x" under /data becomes /x and fails the
  // test below.
  fs::path full = (given.is_absolute() ? given : root / given).lexically_normal();
  if (!full.has_filename() && full.has_parent_path()) full = full.parent_path();  // "Saves/"
  bool inside = Inside(full, root);
  if (inside) {
    // Symbolic links: the existing part of the path must resolve inside too, and a link at the
    // end must point to something that exists inside.
    std::error_code ec;
    // canonical fails on a link whose target is missing, whereas weakly_canonical accepts a tail
    // that does not exist yet, as a new file or folder needs.
    const fs::path real = fs::is_symlink(fs::symlink_status(full, ec)) ? fs::canonical(full, ec) : fs::weakly_canonical(full, ec);
    inside = !ec && (real == root || Inside(real, root));
  }
  if (!inside) {
    Debug::LogError("FileSystem: " + std::string(op) + " of '" + std::string(path) + "' refused: the path leaves the data dir");
    return std::nullopt;
  }
  // The data dir itself comes out as ".", which DeleteDirectory tests for.
  return Target{full, full.lexically_relative(root).generic_string()};
}

void TraceOp(std::string_view op, const Target& t) { Trace::Write("file", {{"op", op}, {"path", t.relative}}); }

// Always returns false, so callers can write `return ok || Fail(...)` and log only on failure.
bool Fail(std::string_view op, const Target& t, std::string_view why) {
  Debug::LogError("FileSystem: " + std::string(op) + " of '" + t.relative + "' failed: " + std::string(why));
  return false;
}

std::optional<FileSystem::WriteStep> gFailingStep;
// The variable exists for its initialiser, which registers the reset of the injected failure with
// Statics.
const bool kFaultReset = Statics::Register([] { gFailingStep.reset(); });

// True when the test seam makes `step` fail.
bool Injected(FileSystem::WriteStep step) { return gFailingStep == step; }

// Makes a rename or a new file in `dir` durable.
bool SyncFolder(const fs::path& dir) {
  if (Injected(FileSystem::WriteStep::FlushFolder)) return false;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when fsync has
  // failed.
  return ::close(fd) == 0 && ok;
}

// Looks at one level only and returns an empty list for a refused or missing folder. An error
// while stepping ends the loop and keeps the names found so far.
std::vector<std::string> List(std::string_view dir, bool folders) {
  std::vector<std::string> names;
  auto target = Resolve(dir, "listing");
  if (!target) return names;
  std::error_code ec;
  for (fs::directory_iterator it(target->full, ec), end; !ec && it != end; it.increment(ec)) {
    // Separate from `ec`, so an entry whose type cannot be read is skipped without ending the
    // listing.
    std::error_code typeError;
    if ((folders ? it->is_directory(typeError) : it->is_regular_file(typeError)) && !typeError)
      names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());  // the same order on every machine
  // Puts the caller's own prefix back, so the results can be passed to the other operations:
  // listing "Saves" gives "Saves/a.txt".
  for (std::string& n : names) n = FileSystem::Combine(dir, n);
  return names;
}

}  // namespace

// A folder gives false, as does a path that Resolve refuses.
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
  if (!fs::is_regular_file(t->full, ec)) {
    Fail("read", *t, "no such file");
    return std::nullopt;
  }
  std::ifstream in(t->full, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // Tests the input stream, not the buffer: inserting an empty file sets the fail bit on the
  // buffer alone. An empty file thus returns an empty string, distinct from nullopt.
  if (!in) {
    Fail("read", *t, "cannot be read");
    return std::nullopt;
  }
  return buffer.str();
}

bool FileSystem::WriteAllText(std::string_view path, std::string_view text) {
  auto t = Resolve(path, "write");
  if (!t) return false;
  TraceOp("write", *t);
  std::error_code ec;
  // Parent folders are not created here; the caller needs CreateDirectory first.
  if (!fs::is_directory(t->full.parent_path(), ec)) return Fail("write", *t, "its folder does not exist");
  std::string error;
  return WriteAtomically(t->full, text, error) || Fail("write", *t, error);
}

bool FileSystem::DeleteFile(std::string_view path) {
  auto t = Resolve(path, "delete");
  if (!t) return false;
  TraceOp("delete", *t);
  std::error_code ec;
  // Needed because fs::remove would also delete an empty folder.
  if (fs::is_directory(t->full, ec)) return Fail("delete", *t, "it is a folder");
  fs::remove(t->full, ec);
  // Removing a file that does not exist sets no error, so deleting a missing file succeeds.
  return !ec || Fail("delete", *t, ec.message());
}

bool FileSystem::CopyFile(std::string_view from, std::string_view to, bool overwrite) {
  auto src = Resolve(from, "copy");
  // The target is resolved only if the source was accepted, so a refused source logs a single
  // error.
  auto dst = src ? Resolve(to, "copy") : std::nullopt;
  if (!src || !dst) return false;
  Trace::Write("file", {{"op", "copy"}, {"path", src->relative}, {"to", dst->relative}});
  std::error_code ec;
  if (!fs::is_regular_file(src->full, ec)) return Fail("copy", *src, "no such file");
  if (fs::exists(dst->full, ec) && !overwrite) return Fail("copy", *src, "'" + dst->relative + "' already exists");
  fs::copy_file(src->full, dst->full, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
  return !ec || Fail("copy", *src, ec.message());
}

bool FileSystem::MoveFile(std::string_view from, std::string_view to) {
  auto src = Resolve(from, "move");
  auto dst = src ? Resolve(to, "move") : std::nullopt;
  if (!src || !dst) return false;
  Trace::Write("file", {{"op", "move"}, {"path", src->relative}, {"to", dst->relative}});
  std::error_code ec;
  if (!fs::is_regular_file(src->full, ec)) return Fail("move", *src, "no such file");
  // A hard link fails when `to` exists, so an earlier file of that name is never replaced.
  if (::link(src->full.c_str(), dst->full.c_str()) != 0) return Fail("move", *src, "'" + dst->relative + "' cannot be created");
  // The new name exists before the old one goes, so the content has a name throughout. If this
  // step fails, both names remain and the result is false.
  if (::unlink(src->full.c_str()) != 0) return Fail("move", *src, "the old name cannot be removed");
  SyncFolder(dst->full.parent_path());
  return true;
}

bool FileSystem::CreateDirectory(std::string_view path) {
  auto t = Resolve(path, "mkdir");
  if (!t) return false;
  TraceOp("mkdir", *t);
  std::error_code ec;
  // Creates missing parents too, and an existing folder is no error, so repeated calls succeed.
  fs::create_directories(t->full, ec);
  if (ec) return Fail("mkdir", *t, ec.message());
  return fs::is_directory(t->full, ec) || Fail("mkdir", *t, "a file of that name exists");
}

bool FileSystem::DeleteDirectory(std::string_view path, bool recursive) {
  auto t = Resolve(path, "rmdir");
  if (!t) return false;
  TraceOp("rmdir", *t);
  std::error_code ec;
  // Catches every spelling of the root, since Resolve has already normalised it: "" and "Saves/.."
  // both arrive as ".".
  if (t->relative == ".") return Fail("rmdir", *t, "the data dir itself is never removed");
  if (!fs::is_directory(t->full, ec)) return Fail("rmdir", *t, "no such folder");
  if (!recursive && !fs::is_empty(t->full, ec)) return Fail("rmdir", *t, "the folder is not empty");
  fs::remove_all(t->full, ec);
  return !ec || Fail("rmdir", *t, ec.message());
}

std::vector<std::string> FileSystem::GetFiles(std::string_view dir) { return List(dir, false); }
std::vector<std::string> FileSystem::GetDirectories(std::string_view dir) { return List(dir, true); }

// Works on text alone. A `b` that starts with a slash replaces `a`, and no second slash is added:
// "Saves" and "Saves/" with "a.txt" both give "Saves/a.txt".
std::string FileSystem::Combine(std::string_view a, std::string_view b) {
  if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (out.back() != '/') out.push_back('/');
  return out.append(b);
}

// Trailing slashes are dropped first, so "Saves/slot1/" gives "slot1"; a path of slashes alone
// gives an empty string.
std::string FileSystem::GetFileName(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Writes and flushes a neighbouring temporary file, then renames it over the target, so a failure
// before the rename leaves the earlier content untouched. `error` is set only when the result is
// false.
bool FileSystem::WriteAtomically(const fs::path& target, std::string_view text, std::string& error) {
  // In the target's own folder, because a rename cannot cross file systems: "save.json" is written
  // as "save.json.tmp".
  const fs::path temp = fs::path(target).concat(".tmp");
  std::FILE* f = Injected(WriteStep::CreateTemp) ? nullptr : std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot create '" + temp.filename().string() + "'";
    return false;
  }
  bool ok = !Injected(WriteStep::Write) && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // `ok` stands last here and in the next steps so that an earlier failure does not skip the
  // calls; above all, fclose must run to release the file.
  ok = std::fflush(f) == 0 && ok;
  ok = !Injected(WriteStep::Flush) && ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && !Injected(WriteStep::Close) && ok;
  std::error_code ec;
  if (ok && Injected(WriteStep::Rename)) ec = std::make_error_code(std::errc::io_error);
  else if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    // Overwrites `ec`, so the message below is chosen by `ok`: if it is still true, the writing
    // succeeded and the rename failed.
    fs::remove(temp, ec);
    error = ok ? "cannot replace the file" : "cannot write '" + temp.filename().string() + "'";
    return false;
  }
  // The new content is already in place here, so false at this point does not mean that the old
  // file survived.
  if (!SyncFolder(target.parent_path())) {
    error = "the file was replaced but its folder could not be flushed to disk";
    return false;
  }
  return true;
}

// The setting stays in force for later writes until it is replaced or reset; nullopt turns it off.
void FileSystem::FailWriteStepForTesting(std::optional<WriteStep> step) { gFailingStep = step; }

}  // namespace engine

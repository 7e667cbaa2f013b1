#pragma once
// File and folder operations inside the data dir (Application::persistentDataPath()).
// A path is relative to the data dir, or absolute and inside it; a path that leaves the data dir
// (by "..", an absolute path elsewhere or a symbolic link) is refused with a logged error.
// Every read, write, delete, copy, move, mkdir and rmdir is traced (ev "file", path relative to the
// data dir); a failure is logged as an error and reported by the result, never thrown.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSystem {
 public:
  static bool FileExists(std::string_view path);
  static bool DirectoryExists(std::string_view path);

  /// The whole file; nothing when it is missing or unreadable.
  static std::optional<std::string> ReadAllText(std::string_view path);
  /// Creates or replaces the file; its folder must exist. The file is replaced whole (written
  /// beside, then renamed), so a crash mid-write leaves the previous content.
  static bool WriteAllText(std::string_view path, std::string_view text);
  /// A missing file is no error.
  static bool DeleteFile(std::string_view path);
  /// Fails when `to` exists and `overwrite` is false.
  static bool CopyFile(std::string_view from, std::string_view to, bool overwrite = false);
  /// Renames `from` to `to` (same file system); never replaces an existing `to`.
  static bool MoveFile(std::string_view from, std::string_view to);
  /// Creates the folder with any missing parents; an existing folder is left as it is.
  static bool CreateDirectory(std::string_view path);
  /// Fails for a folder that is not empty unless `recursive`; never removes the data dir itself.
  static bool DeleteDirectory(std::string_view path, bool recursive = false);

  /// Files (or folders) directly inside `dir`, sorted by name, each given as `dir` joined with
  /// the entry's name. Empty when `dir` is missing.
  static std::vector<std::string> GetFiles(std::string_view dir);
  static std::vector<std::string> GetDirectories(std::string_view dir);

  /// Why `path` is refused (it leaves the data dir, by "..", a link or an absolute path, or holds
  /// a NUL); empty when it is inside. Nothing is logged or traced.
  static std::string Refusal(std::string_view path);

  /// `a` and `b` joined by one "/" (b alone when it is absolute).
  static std::string Combine(std::string_view a, std::string_view b);
  /// Last segment of a path ("Saves/a.json" → "a.json"; a trailing "/" is ignored).
  static std::string GetFileName(std::string_view path);

  /// Engine use (preference store): writes `text` to `target` through a fresh temporary file
  /// beside it (created exclusively, never through a link), flushed, renamed over `target`, then
  /// the folder flushed. False with the reason ("No space left on device") in `error` when any
  /// step fails; `target` is then unchanged and no temporary file is left.
  static bool WriteAtomically(const std::filesystem::path& target, std::string_view text, std::string& error);
  /// Removes temporary files a killed run left under `root` (links are not followed).
  static void RemoveStaleTemporaries(const std::filesystem::path& root);

  /// The steps of a replacing write, in order.
  enum class WriteStep { CreateTemp, Write, Flush, Close, Rename, FlushFolder };
  /// Test seam: every following replacing write fails at `step` as if the system call had
  /// failed with an I/O error (nothing: no fault). Reset at every run.
  static void FailWriteStepForTesting(std::optional<WriteStep> step);
};

}  // namespace engine

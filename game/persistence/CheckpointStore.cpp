/*
 * Copies the save files and a set of integer preferences into a checkpoint folder, and back again.
 * Save and Load first gather the complete new set in a staging folder and only then move it to its
 * place. Names are checked before a path is made from them, and Load changes preferences only
 * after the files have been swapped. Apart from the extra keys the object holds no state: what
 * exists is read from disk on each call, which is how DeleteNext continues from one call to the
 * next.
 */
#include "game/persistence/CheckpointStore.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/storage/FileSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/Json.h"
#include "game/core/PreferenceKey.h"
#include "game/persistence/CheckpointName.h"
#include "game/persistence/SaveSystem.h"

namespace game {
namespace {

using engine::FileSystem;

constexpr const char* kSaves = "Saves";
// Load gathers the checkpoint's files here, and moves the current ones to Saves.old until the swap
// has succeeded.
constexpr const char* kSavesStaging = "Saves.loading";
constexpr const char* kSavesOld = "Saves.old";
// The leading dot makes this a refused checkpoint name, so List leaves the folder out and no save
// can be given its name.
constexpr const char* kCheckpointStaging = "Checkpoints/.saving";

std::string Folder(const std::string& name) { return FileSystem::Combine(CheckpointStore::kRoot, name); }

// For failures worth a log entry; a refused name or an existing checkpoint returns its message
// without one.
CheckpointStore::Result Fail(std::string message) {
  engine::Debug::LogError("Checkpoints: " + message);
  return {false, std::move(message)};
}

// A fresh, empty folder (a leftover of a killed run is removed first).
bool FreshFolder(const std::string& path) {
  if (FileSystem::DirectoryExists(path) && !FileSystem::DeleteDirectory(path, true)) return false;
  return FileSystem::CreateDirectory(path);
}

// Moves every file of `from` into `to` (same names); false at the first failure.
bool MoveAll(const std::string& from, const std::string& to) {
  // A failure leaves the files moved so far in the target, so the caller has to undo them.
  for (const std::string& file : FileSystem::GetFiles(from))
    if (!FileSystem::MoveFile(file, FileSystem::Combine(to, FileSystem::GetFileName(file)))) return false;
  return true;
}

// The kept keys of a checkpoint's preference file; nothing when it is not an object of integers.
std::optional<engine::Json> ReadPrefs(const std::string& folder) {
  const std::optional<std::string> text = FileSystem::ReadAllText(FileSystem::Combine(folder, CheckpointStore::kPrefsFile));
  if (!text) return std::nullopt;
  try {
    // Malformed text throws, and the catch below turns that into the same empty result as a
    // missing file.
    engine::Json json = engine::ParseJson(*text, CheckpointStore::kPrefsFile);
    if (!json.is_object()) return std::nullopt;
    // One bad value refuses the whole file: 3000000000 is above INT_MAX, so Load stops before it
    // has changed anything.
    for (const auto& [key, value] : json.items())
      if (!value.is_number_integer() || value.get<long long>() < INT_MIN || value.get<long long>() > INT_MAX)
        return std::nullopt;
    return json;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

CheckpointStore::CheckpointStore(std::vector<std::string> extraKeys) : _extraKeys(std::move(extraKeys)) {}

// The same list decides what Save records and what Load clears, so both must work from the same
// extra keys.
std::vector<std::string> CheckpointStore::Keys() const {
  std::vector<std::string> keys = {PreferenceKey::Coins, PreferenceKey::LevelIndex, PreferenceKey::GamePlayCount};
  keys.insert(keys.end(), _extraKeys.begin(), _extraKeys.end());
  return keys;
}

std::string CheckpointStore::PrefsJson() const {
  engine::Json json = engine::Json::object();
  // An absent key is left out instead of written as 0, which lets Load delete it again.
  for (const std::string& key : Keys())
    if (engine::PlayerPrefs::HasKey(key)) json[key] = engine::PlayerPrefs::GetInt(key);
  return json.dump();
}

// Sets name to the trimmed text even when it is refused; callers use it only on success.
CheckpointStore::Result CheckpointStore::Check(std::string_view typedName, std::string& name) {
  name = TrimCheckpointName(typedName);
  const std::string refusal = CheckpointNameRefusal(name);
  if (!refusal.empty()) return {false, "Checkpoint name refused: " + refusal};
  return {true, {}};
}

// A refused name gives false, just like a checkpoint that is not there.
bool CheckpointStore::Exists(std::string_view typedName) const {
  std::string name;
  return Check(typedName, name).ok && FileSystem::DirectoryExists(Folder(name));
}

CheckpointStore::Result CheckpointStore::Save(std::string_view typedName, bool overwrite) const {
  std::string name;
  if (Result checked = Check(typedName, name); !checked.ok) return checked;
  const std::string target = Folder(name);
  const bool exists = FileSystem::DirectoryExists(target);
  if (exists && !overwrite) return {false, "Checkpoint \"" + name + "\" exists: turn Overwrite on to replace it"};
  // The whole new set is made beside first, so a failure leaves the old checkpoint whole.
  if (!FreshFolder(kCheckpointStaging)) return Fail("cannot prepare the checkpoint");
  bool copied = FileSystem::WriteAllText(FileSystem::Combine(kCheckpointStaging, kPrefsFile), PrefsJson());
  // After the first failed copy the remaining files are passed over, and the staging folder is
  // dropped below.
  for (const std::string& file : FileSystem::GetFiles(SaveSystem::SaveFolder()))
    copied = copied && FileSystem::CopyFile(file, FileSystem::Combine(kCheckpointStaging, FileSystem::GetFileName(file)));
  if (!copied) {
    FileSystem::DeleteDirectory(kCheckpointStaging, true);
    return Fail("checkpoint \"" + name + "\" could not be saved");
  }
  if (exists) {
    // The old files go before the new ones arrive, so a file that the new set lacks does not
    // linger in the checkpoint.
    for (const std::string& file : FileSystem::GetFiles(target)) FileSystem::DeleteFile(file);
  } else if (!FileSystem::CreateDirectory(target)) {
    FileSystem::DeleteDirectory(kCheckpointStaging, true);
    return Fail("checkpoint \"" + name + "\" could not be made");
  }
  const bool moved = MoveAll(kCheckpointStaging, target);
  FileSystem::DeleteDirectory(kCheckpointStaging, true);
  if (!moved) return Fail("checkpoint \"" + name + "\" could not be saved");
  return {true, {}};
}

std::vector<std::string> CheckpointStore::List() const {
  std::vector<std::string> names;
  for (const std::string& dir : FileSystem::GetDirectories(kRoot)) {
    std::string name = FileSystem::GetFileName(dir);
    // Folders that could not have been made under a checkpoint name are skipped, the staging
    // folder among them.
    if (CheckpointNameRefusal(name).empty()) names.push_back(std::move(name));
  }
  return names;
}

CheckpointStore::Result CheckpointStore::Load(std::string_view typedName) const {
  std::string name;
  if (Result checked = Check(typedName, name); !checked.ok) return checked;
  const std::string source = Folder(name);
  if (!FileSystem::DirectoryExists(source)) return Fail("checkpoint \"" + name + "\" is missing");
  // Check the whole checkpoint before anything of the current save is touched.
  const std::optional<engine::Json> prefs = ReadPrefs(source);
  if (!prefs) return Fail("checkpoint \"" + name + "\" has no usable preference file");
  if (!FreshFolder(kSavesStaging)) return Fail("cannot prepare the load");
  bool staged = true;
  for (const std::string& file : FileSystem::GetFiles(source)) {
    const std::string fileName = FileSystem::GetFileName(file);
    // The preference file belongs in PlayerPrefs, not among the save files.
    if (fileName == kPrefsFile) continue;
    staged = staged && FileSystem::CopyFile(file, FileSystem::Combine(kSavesStaging, fileName));
  }
  if (!staged) {
    FileSystem::DeleteDirectory(kSavesStaging, true);
    return Fail("checkpoint \"" + name + "\" could not be read; the current save is kept");
  }
  // Swap: the current files go aside, the staged ones in; any failure puts the old ones back.
  SaveSystem::Init();
  bool swapped = FreshFolder(kSavesOld);
  if (swapped && !MoveAll(kSaves, kSavesOld)) {
    // The move aside may have stopped halfway: if the second of three files failed, the first
    // comes back from Saves.old and the other two never left.
    MoveAll(kSavesOld, kSaves);
    swapped = false;
  } else if (swapped && !MoveAll(kSavesStaging, kSaves)) {
    // Saves/ holds only staged files now: they go, the old ones come back.
    for (const std::string& file : FileSystem::GetFiles(kSaves)) FileSystem::DeleteFile(file);
    MoveAll(kSavesOld, kSaves);
    swapped = false;
  }
  FileSystem::DeleteDirectory(kSavesStaging, true);
  FileSystem::DeleteDirectory(kSavesOld, true);
  if (!swapped) return Fail("checkpoint \"" + name + "\" could not be loaded; the current save is kept");
  // A kept key that the checkpoint lacks is deleted; otherwise the current game's value, such as
  // progress on an item not yet begun at the checkpoint, would survive the load.
  for (const std::string& key : Keys())
    if (!prefs->contains(key)) engine::PlayerPrefs::DeleteKey(key);
  // Writes every key in the file, including one that Keys() no longer lists.
  for (const auto& [key, value] : prefs->items()) engine::PlayerPrefs::SetInt(key, value.get<int>());
  return {true, {}};
}

CheckpointStore::Result CheckpointStore::Delete(std::string_view typedName) const {
  // Each successful step removes a file or ends with the folder, so the loop runs once per file
  // and once more.
  for (bool done = false; !done;)
    if (Result step = DeleteNext(typedName, done); !step.ok) return step;
  return {true, {}};
}

CheckpointStore::Result CheckpointStore::DeleteNext(std::string_view typedName, bool& done) const {
  done = false;
  std::string name;
  if (Result checked = Check(typedName, name); !checked.ok) return checked;
  const std::string folder = Folder(name);
  if (!FileSystem::DirectoryExists(folder)) return Fail("checkpoint \"" + name + "\" is missing");
  const std::vector<std::string> files = FileSystem::GetFiles(folder);
  // The folder goes only when a call finds no files left, so even an empty checkpoint takes one
  // step.
  if (files.empty()) {
    if (!FileSystem::DeleteDirectory(folder)) return Fail("checkpoint \"" + name + "\" could not be deleted");
    done = true;
    return {true, {}};
  }
  const std::string prefs = FileSystem::Combine(folder, kPrefsFile);
  // The preference file goes first. Load refuses a checkpoint without it, so one whose deletion
  // stopped halfway cannot be loaded as if it were complete.
  const bool hasPrefs = std::find(files.begin(), files.end(), prefs) != files.end();
  if (!FileSystem::DeleteFile(hasPrefs ? prefs : files.front()))
    return Fail("checkpoint \"" + name + "\" could not be deleted");
  return {true, {}};
}

}  // namespace game

#pragma once
// Checkpoints: named copies of the save folder kept in "<data dir>/Checkpoints/<name>/", each with
// the game's preference keys beside the save files (".prefs.json"). Every operation checks the
// name first and touches nothing outside "Checkpoints/" but the save folder and the store, and
// those only on a load, which checks the whole checkpoint, copies it into a staging folder and
// then swaps it in, so a failed load leaves the current save as it was.
#include <string>
#include <string_view>
#include <vector>

namespace game {

class CheckpointStore {
 public:
  /// Outcome of an operation: `ok`, and the text to show the player (an alert) when it failed.
  struct Result {
    bool ok = false;
    std::string message;
  };

  /// The folder of the checkpoints inside the data dir.
  static constexpr const char* kRoot = "Checkpoints";
  /// The file of a checkpoint that holds the preference keys.
  static constexpr const char* kPrefsFile = ".prefs.json";

  /// `extraKeys`: integer preference keys kept beside Coins, LevelIndex and GamePlayCount (the
  /// items' unlock progress).
  explicit CheckpointStore(std::vector<std::string> extraKeys = {});

  /// Copies the save folder's files and the preference keys into checkpoint `typedName` (trimmed).
  /// With `overwrite` off and the checkpoint present, copies nothing and fails. With it on, the
  /// old files are replaced by the new set.
  Result Save(std::string_view typedName, bool overwrite) const;
  /// Whether checkpoint `typedName` exists (false for a refused name).
  bool Exists(std::string_view typedName) const;
  /// Names of the checkpoints, sorted.
  std::vector<std::string> List() const;
  /// Replaces the save folder's files and the preference keys with checkpoint `name`'s.
  Result Load(std::string_view name) const;
  /// Deletes checkpoint `name`, files first, then its folder.
  Result Delete(std::string_view name) const;
  /// One step of a deletion spread over frames: the preference file first (from then on the
  /// checkpoint no longer loads), then one other file per call, then the empty folder, when
  /// `done` is set. A failed step leaves the rest in place.
  Result DeleteNext(std::string_view name, bool& done) const;

  /// The trimmed name, or the refusal as a failed result.
  static Result Check(std::string_view typedName, std::string& name);

  /// The preference keys a checkpoint keeps: Coins, LevelIndex, GamePlayCount and the extra keys.
  std::vector<std::string> Keys() const;

 private:
  std::string PrefsJson() const;
  std::vector<std::string> _extraKeys;
};

}  // namespace game

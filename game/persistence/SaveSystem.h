#pragma once
// The save folder ("Saves/" in the data dir, where the save file lives) and two small operations
// that keep any registered record as compact JSON text there. ClearData wipes the player's
// progress: the preference store and every file of the save folder.
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonUtility.h"

namespace game {

class SaveSystem {
 public:
  /// "<data dir>/Saves/" (the data dir of the current run).
  static std::string SaveFolder();

  /// Stores `record` as compact JSON in "<SaveFolder>/<fileName>.txt", creating the folder.
  /// False (logged) when `fileName` is not a plain name or the write fails.
  template <class T>
  static bool SaveData(std::string_view fileName, const T& record) {
    const std::string path = RecordPath(fileName);
    if (path.empty() || !Init()) return false;
    return engine::FileSystem::WriteAllText(path, engine::JsonUtility::ToJson(record));
  }

  /// The record of "<SaveFolder>/<fileName>.txt"; nothing (not logged) when the file is missing,
  /// nothing (logged, naming the file) when it does not read as the record.
  template <class T>
  static std::optional<T> LoadData(std::string_view fileName) {
    const std::string path = RecordPath(fileName);
    if (path.empty() || !engine::FileSystem::FileExists(path)) return std::nullopt;
    const std::optional<std::string> text = engine::FileSystem::ReadAllText(path);
    if (!text) return std::nullopt;
    T record{};
    std::string error;
    if (!engine::JsonUtility::FromJsonOverwrite(*text, record, &error)) {
      engine::Debug::LogError("SaveSystem: " + path + " is not a record: " + error);
      return std::nullopt;
    }
    return record;
  }

  /// Logs "Data Clear", deletes every preference key and every file directly in the save folder
  /// (creating the folder when it is missing).
  static void ClearData();

  /// Creates the save folder when it is missing.
  static bool Init();

 private:
  /// The record file's path; empty (logged) when `fileName` is not a plain file name.
  static std::string RecordPath(std::string_view fileName);
};

}  // namespace game

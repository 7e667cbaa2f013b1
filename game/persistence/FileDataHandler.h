#pragma once
// Reads and writes the save file: the record's pretty-printed JSON, optionally scrambled by a
// repeating-key XOR over UTF-16 code units (obfuscation, never protection: the key ships with
// the game). The file is read and written as raw bytes through the engine's file service.
// A file that cannot be used is logged, moved aside ("save.json.corrupt", ".corrupt.1", ...)
// and reported as no record, so the next save cannot destroy it.
#include <optional>
#include <string>
#include <string_view>

#include "game/persistence/GameData.h"

namespace game {

class FileDataHandler {
 public:
  /// `dataDirPath`: the save folder (absolute, inside the data dir, "/" at the end or not);
  /// `dataFileName`: the file's name in it. The key is the project setting (SaveSettings).
  FileDataHandler(std::string dataDirPath, std::string dataFileName, bool useEncryption);

  /// The saved record; nothing when there is no file (not logged) or it is unusable (logged
  /// and moved aside): not JSON, the other scrambling setting, wrong types, numbers beyond 32
  /// bits, negative counts, unknown resource kinds, truncated.
  std::optional<GameData> Load() const;
  /// Writes the record, creating the folder when missing. False (logged) when any step fails;
  /// the previous file is then byte-identical.
  bool Save(const GameData& data) const;

  /// The text scrambled (or unscrambled: the operation is its own inverse) over UTF-16 code
  /// units with the key; same number of code units. Nothing for text that is not UTF-8.
  std::optional<std::string> EncryptDecrypt(std::string_view data) const;

  /// The full path of the file ("<folder>/<name>").
  std::string FullPath() const;

 private:
  std::string _dataDirPath;
  std::string _dataFileName;
  bool _useEncryption = false;
  std::string encryptionKey;
};

}  // namespace game

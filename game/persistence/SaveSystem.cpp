/*
 * Builds the save paths and wipes stored progress. The header's templates go through RecordPath
 * first, so a refused name ends a read or write before any record file is touched.
 */
#include "game/persistence/SaveSystem.h"

#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/persistence/CheckpointName.h"

namespace game {

std::string SaveSystem::SaveFolder() { return engine::Application::persistentDataPath() + "/Saves/"; }

bool SaveSystem::Init() { return engine::FileSystem::CreateDirectory(SaveFolder()); }

void SaveSystem::ClearData() {
  engine::Debug::Log("Data Clear");
  engine::PlayerPrefs::DeleteAll();
  if (!engine::FileSystem::DirectoryExists(SaveFolder())) {
    Init();
    return;
  }
  for (const std::string& file : engine::FileSystem::GetFiles(SaveFolder())) engine::FileSystem::DeleteFile(file);
}

std::string SaveSystem::RecordPath(std::string_view fileName) {
  // An empty refusal means the name is accepted; it is checked before being joined to the folder.
  // An accepted "slot1" becomes "<data dir>/Saves/slot1.txt".
  const std::string refusal = CheckpointNameRefusal(fileName);
  if (!refusal.empty()) {
    engine::Debug::LogError("SaveSystem: record name \"" + std::string(fileName) + "\" refused: " + refusal);
    return {};
  }
  return SaveFolder() + std::string(fileName) + ".txt";
}

}  // namespace game

#include "game/persistence/CheckPointManager.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/persistence/CheckpointStore.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/rewards/AlertManager.h"

namespace game {

void CheckPointManager::Alert(const std::string& message, float duration, float delay) {
  if (AlertManager* alerts = AlertManager::Instance())
    alerts->Notification(message, duration, delay);
  else
    engine::Debug::LogError("CheckPointManager: no AlertManager for \"" + message + "\"");
}

void CheckPointManager::SaveCheckPoint() {
  if (!checkPointNameInputField) {
    engine::Debug::LogError("CheckPointManager: checkPointNameInputField is not set; nothing saved");
    return;
  }
  const bool mayReplace = overwrite && overwrite->isOn();
  CheckpointStore store;
  std::string typed;
  if (CheckpointStore::Result refusal = CheckpointStore::Check(checkPointNameInputField->text(), typed); !refusal.ok) {
    Alert(refusal.message, 2, 0);
    return;
  }
  if (store.Exists(typed) && !mayReplace) {
    Alert("Checkpoint \"" + typed + "\" exists: turn Overwrite on to replace it", 2, 0);
    return;
  }
  if (DataPersistenceManager* persistence = DataPersistenceManager::Instance()) persistence->SaveGame();
  const CheckpointStore::Result saved = store.Save(typed, mayReplace);
  if (saved.ok)
    Alert("Profile Saved Successfully", 2, 1);
  else
    Alert(saved.message, 2, 0);
}

void CheckPointManager::LoadCheckPoint(const std::string& checkPointName) {
  const CheckpointStore::Result loaded = CheckpointStore().Load(checkPointName);
  if (!loaded.ok) {
    Alert(loaded.message, 2, 0);
    return;
  }
  // Read the copied file now and reload without saving: saving would put the old record back.
  if (DataPersistenceManager* persistence = DataPersistenceManager::Instance()) persistence->LoadGame();
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveSceneName());
}

void CheckPointManager::DeleteCheckPoint(const std::string& checkPointName) {
  const CheckpointStore::Result deleted = CheckpointStore().Delete(checkPointName);
  if (deleted.ok)
    Alert("Profile Deleted", 1, 0.5f);
  else
    Alert(deleted.message, 2, 0);
}

std::vector<std::string> CheckPointManager::CheckPointNames() const { return CheckpointStore().List(); }

void CheckPointManager::Reflect(engine::TypeBuilder<CheckPointManager>& t) {
  t.Base<engine::Behaviour>()
      .Field("checkPointNameInputField", &CheckPointManager::checkPointNameInputField)
      .Field("overwrite", &CheckPointManager::overwrite)
      .Method("SaveCheckPoint", &CheckPointManager::SaveCheckPoint);
}

namespace {
const bool kRegistered = engine::RegisterType<CheckPointManager>("CheckPointManager");
}

}  // namespace game

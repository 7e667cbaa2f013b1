/*
 * Keeps one game record in memory and moves it between the save file and the components that take
 * part. Start builds the file handler, collects the components and calls LoadGame, which hands
 * them the record; SaveGame runs the other way, from components to record to file. A later scene
 * load does not read the file again: the hook passes the record in memory to the newcomers. The
 * hook does nothing until Start has run, and _collectedScene tells it which scene was already
 * served.
 */
#include "game/persistence/DataPersistenceManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Runtime.h"
#include "game/persistence/SaveSystem.h"

namespace game {
namespace {

// The save file's name must stay a name inside the save folder.
bool PlainFileName(const std::string& name) {
  // The length 3 puts the NUL character into the refused set; without it the literal would end
  // before the NUL. "save.json" and "a..b" pass, "a/b" and ".." do not.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

// After the frame's scene load (order 0), before any Start of the new scene.
const bool DataPersistenceManager::_hooked =
    engine::Runtime::AddHook(engine::FramePhase::SceneLoad, 100, &DataPersistenceManager::AfterSceneLoad);

DataPersistenceManager* DataPersistenceManager::Instance() {
  if (DataPersistenceManager* live = instance.Get()) return live;
  if (auto* found = engine::World::FindObjectOfType<DataPersistenceManager>()) {
    instance = found;
    return found;
  }
  engine::GameObject* go = engine::GameObject::Create(engine::TypeNameOf<DataPersistenceManager>() + " (Singleton)");
  return go->AddComponent<DataPersistenceManager>();  // its Awake publishes it and keeps it across loads
}

void DataPersistenceManager::Awake() {
  if (DataPersistenceManager* live = instance.Get(); live && live != this) {
    engine::Destroy(&gameObject());  // a later scene's copy: the first manager's record stays in use
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void DataPersistenceManager::Start() {
  // A duplicate turned away by Awake must not read the file, and a second call must not load over
  // progress made since.
  if (instance.Get() != this || _startedUp) return;
  _startedUp = true;
  if (PlainFileName(fileName)) {
    _dataHandler = std::make_unique<FileDataHandler>(engine::Application::persistentDataPath() + "/Saves/", fileName, useEncryption);
  } else {
    engine::Debug::LogError(fmt::format(
        "DataPersistenceManager on '{}': fileName {} is not a file name; progress is neither read nor saved in this run.",
        gameObject().name, fileName.empty() ? std::string("is empty and") : "'" + fileName + "'"));
  }
  // The search rebuilds the list, so a component registered earlier stays only if the search finds
  // it too.
  _dataPersistenceObjects.clear();
  for (IDataPersistence* component : engine::World::FindObjectsOfType<IDataPersistence>(true)) _dataPersistenceObjects.emplace_back(component);
  // Noted before loading, so the scene-load hook does not hand this same scene the record a second
  // time.
  _collectedScene = engine::World::activeScene();
  LoadGame();
}

void DataPersistenceManager::NewGame() { _gameData = GameData{}; }

void DataPersistenceManager::LoadGame() {
  // With no handler the result is the same as with no file: a fresh record, which the components
  // still receive.
  std::optional<GameData> loaded = _dataHandler ? _dataHandler->Load() : std::nullopt;
  if (loaded) _gameData = std::move(*loaded);
  else NewGame();
  // By index: a component's LoadData may register more components, which then load too.
  for (std::size_t i = 0; i < _dataPersistenceObjects.size(); ++i)
    if (IDataPersistence* component = _dataPersistenceObjects[i].Get()) component->LoadData(_gameData);
}

void DataPersistenceManager::SaveGame() {
  DropGone();
  for (std::size_t i = 0; i < _dataPersistenceObjects.size(); ++i)
    if (IDataPersistence* component = _dataPersistenceObjects[i].Get()) component->SaveData(_gameData);
  // The record in memory is already up to date here, so the next scene gets the current state even
  // if nothing reaches the disk.
  if (_dataHandler) _dataHandler->Save(_gameData);  // an unconfigured manager said so at start-up
}

void DataPersistenceManager::ClearData() {
  // The save lives in the save folder; the record in memory starts over with it.
  if (!PlainFileName(fileName)) return;
  const std::string path = engine::FileSystem::Combine(SaveSystem::SaveFolder(), fileName);
  if (engine::FileSystem::FileExists(path)) engine::FileSystem::DeleteFile(path);
  NewGame();
}

// Only adds to the list; null and duplicates are ignored. LoadData is called by the index loops of
// LoadGame and CollectNewComponents, which also reach entries appended while they run.
void DataPersistenceManager::Register(IDataPersistence* component) {
  if (!component) return;
  const auto same = [component](const engine::Ref<IDataPersistence>& r) { return r.Get() == component; };
  if (std::none_of(_dataPersistenceObjects.begin(), _dataPersistenceObjects.end(), same))
    _dataPersistenceObjects.emplace_back(component);
}

void DataPersistenceManager::AfterSceneLoad() {
  DataPersistenceManager* manager = instance.Get();
  if (!manager || !manager->_startedUp || manager->_collectedScene == engine::World::activeScene()) return;
  manager->_collectedScene = engine::World::activeScene();
  manager->CollectNewComponents();
}

void DataPersistenceManager::DropGone() {
  std::erase_if(_dataPersistenceObjects, [](const engine::Ref<IDataPersistence>& r) { return !r; });
}

// Gone entries must be dropped before the size is taken, because `first` marks where the newcomers
// begin. With 5 entries of which 2 are gone, `first` is 3; if the search then adds 4, indexes 3 to
// 6 are loaded. The 3 survivors are not loaded again and keep their present state.
void DataPersistenceManager::CollectNewComponents() {
  DropGone();
  const std::size_t first = _dataPersistenceObjects.size();
  for (IDataPersistence* component : engine::World::FindObjectsOfType<IDataPersistence>(true)) Register(component);
  for (std::size_t i = first; i < _dataPersistenceObjects.size(); ++i)
    if (IDataPersistence* component = _dataPersistenceObjects[i].Get()) component->LoadData(_gameData);
}

void DataPersistenceManager::Reflect(engine::TypeBuilder<DataPersistenceManager>& t) {
  t.Base<engine::Behaviour>()
      .ExecutionOrder(-1000)  // reads the file before any component that loads from it starts
      .Field("fileName", &DataPersistenceManager::fileName)
      .Field("useEncryption", &DataPersistenceManager::useEncryption)
      .RuntimeField("_gameData", &DataPersistenceManager::_gameData)
      .Method("NewGame", &DataPersistenceManager::NewGame)
      .Method("LoadGame", &DataPersistenceManager::LoadGame)
      .Method("SaveGame", &DataPersistenceManager::SaveGame)
      .Method("ClearData", &DataPersistenceManager::ClearData);
}

namespace {
const bool kRegistered = engine::RegisterType<DataPersistenceManager>("DataPersistenceManager");
}

}  // namespace game

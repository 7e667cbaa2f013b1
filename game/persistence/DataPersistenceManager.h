#pragma once
// Owner of the save record in memory. One live manager per run survives scene loads: it starts
// before every other component (lowest start order), reads the save file, collects every
// IDataPersistence component and hands each the record; at every later scene load it drops the
// components that are gone and hands the record to the new scene's. SaveGame lets each write its
// state back, then writes the file (kill-safe: the previous file stays whole on any failure).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "game/persistence/FileDataHandler.h"
#include "game/persistence/GameData.h"
#include "game/persistence/IDataPersistence.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class DataPersistenceManager : public engine::Behaviour {
 public:
  /// The live manager. Without one it takes the first active manager of the loaded scenes, else
  /// creates "DataPersistenceManager (Singleton)" (kept across loads). A created manager has no
  /// file name: it logs one error at start-up and never reads or writes a file.
  static DataPersistenceManager* Instance();

  // Scene settings.
  std::string fileName;        ///< the save file's name inside "<data dir>/Saves/" (a plain name)
  bool useEncryption = false;  ///< scramble the file (obfuscation only)

  /// The record in memory for the whole run. Components read it; only NewGame/LoadGame replace it.
  GameData _gameData;
  /// The taking-part components, in load and save order. Gone ones read as null and are dropped
  /// at the next scene load or save.
  std::vector<engine::Ref<IDataPersistence>> _dataPersistenceObjects;

  /// Sets the record to a fresh one (eight zero slots, four empty lists).
  void NewGame();
  /// Reads the file (a fresh record when there is none or it is unusable) and hands the record
  /// to every collected component, in list order.
  void LoadGame();
  /// Lets every live component write into the record, then writes the file. A failed write is
  /// logged and leaves the previous file as it was; the game goes on.
  void SaveGame();
  /// Deletes the save file in "<data dir>/Saves/", if there is one, and starts a fresh record.
  void ClearData();

  /// Adds `component` to the list unless it is there already (unlockables at their start-up).
  void Register(IDataPersistence* component);

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<DataPersistenceManager>& t);

 private:
  /// Frame step 1, after the scene load: when a new scene was loaded, drops gone entries and
  /// hands the record in memory to the new scene's components (before any of them starts).
  static void AfterSceneLoad();
  static const bool _hooked;
  void DropGone();
  void CollectNewComponents();

  std::unique_ptr<FileDataHandler> _dataHandler;
  bool _startedUp = false;
  int _collectedScene = -1;

  static inline engine::Ref<DataPersistenceManager> instance;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(instance);
};

}  // namespace game

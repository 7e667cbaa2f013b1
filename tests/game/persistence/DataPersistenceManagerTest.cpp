// The persistence manager: start-up collection and loading, saving in list order, a scene reload
// handing the record in memory to the new scene, and a manager made on demand.
#include <fstream>
#include <sstream>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/persistence/DataPersistenceManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// A storage-like component: owns one ResourceStorageData element by key.
class StoreProbe : public Behaviour, public IDataPersistence {
 public:
  std::string fileName;
  int qty = 0;
  int loads = 0;
  int saves = 0;
  bool started = false;
  bool loadedBeforeStart = false;
  // Stays -1 when Start finds no element with this key, a value that no quantity in these tests
  // uses.
  int seenAtStart = -1;  // the manager's record as this component's Start finds it

  void Start() override {
    started = true;
    for (const auto& e : DataPersistenceManager::Instance()->_gameData.ResourceStorageData)
      if (e.fileName == fileName) seenAtStart = e.qty;
  }
  void LoadData(const GameData& data) override {
    ++loads;
    loadedBeforeStart = !started;
    // Reset first, so that a record without this key gives 0 instead of leaving the quantity of an
    // earlier load in place.
    qty = 0;
    for (const auto& e : data.ResourceStorageData)
      if (e.fileName == fileName) {
        qty = e.qty;
        break;
      }
  }
  void SaveData(GameData& data) override {
    ++saves;
    // Taken by reference, so the quantity goes into the record itself. Updating the matching
    // element where it stands keeps the order of the list.
    for (auto& e : data.ResourceStorageData)
      if (e.fileName == fileName) {
        e.qty = qty;
        return;
      }
    // Reached only when no element has this key, so a first save adds one element and later saves
    // reuse it instead of adding duplicates.
    data.ResourceStorageData.push_back({fileName, qty});
  }
  static void Reflect(TypeBuilder<StoreProbe>& t) { t.Base<Behaviour>().Field("fileName", &StoreProbe::fileName); }
};

// Runs during static initialisation, before any test, so that the scene text can name the
// component type as "StoreProbe".
const bool kRegistered = RegisterType<StoreProbe>("StoreProbe");

class DataPersistenceManagerTest : public camp::test::EngineTest {
 protected:
  // The manager stands between the two probes and "B" is inactive, so the scene covers both a
  // component listed ahead of the manager and one on an inactive object.
  void SetUp() override {
    EngineTest::SetUp();
    AssetDatabase::AddInline("scenes/persist", ParseJson(R"({
      "name": "persist",
      "objects": [
        {"name": "A", "components": [{"type": "StoreProbe", "fileName": "a"}]},
        {"name": "Save", "components": [{"type": "DataPersistenceManager", "fileName": "save.json"}]},
        {"name": "B", "active": false, "components": [{"type": "StoreProbe", "fileName": "b"}]}
      ]
    })", "persist.scene.json"));
  }
  static std::string SavePath() { return Application::persistentDataPath() + "/Saves/save.json"; }
  // Replaces any earlier save. The temporary stream closes at the end of its statement, so the
  // text is complete on disk before the next call reads it.
  static void PutSave(const std::string& text) {
    FileSystem::CreateDirectory(Application::persistentDataPath() + "/Saves");
    std::ofstream(SavePath(), std::ios::binary) << text;
  }
  static std::string SavedText() {
    std::ifstream in(SavePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The argument true includes inactive objects, without which "b" would not be found. An unknown
  // key gives null, so tests that use the result directly rely on the scene holding that probe.
  static StoreProbe* Probe(const char* name) {
    for (StoreProbe* p : World::FindObjectsOfType<StoreProbe>(true))
      if (p->fileName == name) return p;
    return nullptr;
  }
  static void Load() {
    SceneManager::LoadSceneNow("scenes/persist");
    Frames(1);
  }
  camp::test::LogCapture log;
};

TEST_F(DataPersistenceManagerTest, WithoutAFileEveryComponentActiveOrNotGetsAFreshRecordOnce) {
  Load();
  DataPersistenceManager* m = DataPersistenceManager::Instance();
  EXPECT_EQ(m->gameObject().name, "Save");
  EXPECT_EQ(m->_dataPersistenceObjects.size(), 2u);
  EXPECT_EQ(m->_gameData.CollectiblesData, std::vector<std::int32_t>(8, 0));
  EXPECT_TRUE(m->_gameData.UnlockRequirement.empty() && m->_gameData.ResourceStorageData.empty() &&
              m->_gameData.PortionCockingData.empty() && m->_gameData.SellAreaResources.empty());
  for (const char* name : {"a", "b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Probe(name)->loads, 1);
  }
  EXPECT_FALSE(FileSystem::FileExists(SavePath()));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(DataPersistenceManagerTest, TheManagerStartsFirstSoComponentsFindTheRecordAtTheirStart) {
  PutSave(R"({"ResourceStorageData": [{"fileName": "a", "qty": 9}]})");
  Load();  // "A" comes before the manager in the file
  EXPECT_TRUE(Probe("a")->loadedBeforeStart);
  // The 9 comes from the file, so the record was already loaded when "a" started. A record still
  // empty at that moment would have left -1.
  EXPECT_EQ(Probe("a")->seenAtStart, 9);
}

TEST_F(DataPersistenceManagerTest, ComponentsLoadTheirElementsAndSaveGameWritesThemBackInPlace) {
  // "b" stands ahead of "a" here but behind it in the scene, so the order checked below comes from
  // the file's list and not from the order of the objects.
  PutSave(R"({"ResourceStorageData": [{"fileName": "b", "qty": 4}, {"fileName": "a", "qty": 9}]})");
  Load();
  EXPECT_EQ(Probe("a")->qty, 9);
  EXPECT_EQ(Probe("b")->qty, 4);

  Probe("a")->qty = 10;
  Probe("b")->qty = 5;
  DataPersistenceManager::Instance()->SaveGame();
  GameData written;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(SavedText(), written));
  ASSERT_EQ(written.ResourceStorageData.size(), 2u);
  EXPECT_EQ(written.ResourceStorageData[0].fileName, "b");  // elements keep their places
  EXPECT_EQ(written.ResourceStorageData[0].qty, 5);
  EXPECT_EQ(written.ResourceStorageData[1].qty, 10);
  EXPECT_EQ(written.CollectiblesData, std::vector<std::int32_t>(8, 0));
}

// Three quantities tell the sources apart: 1 is the file at start-up, 7 the record in memory after
// the save, and 2 the file as changed afterwards. The reloaded probe must show 7.
TEST_F(DataPersistenceManagerTest, AReloadedSceneGetsTheRecordInMemoryAndGoneComponentsAreNeverCalled) {
  PutSave(R"({"ResourceStorageData": [{"fileName": "a", "qty": 1}]})");
  Load();
  DataPersistenceManager* first = DataPersistenceManager::Instance();
  Probe("a")->qty = 7;
  first->SaveGame();  // what a level restart does before it reloads
  PutSave(R"({"ResourceStorageData": [{"fileName": "a", "qty": 2}]})");  // the file is not read again

  SceneManager::LoadScene("scenes/persist");
  Frames(1);
  EXPECT_EQ(World::FindObjectsOfType<DataPersistenceManager>().size(), 1u);  // the scene's copy went
  EXPECT_EQ(DataPersistenceManager::Instance(), first);
  // Looked up anew, because a pointer taken before the reload would belong to a component
  // destroyed with its scene.
  StoreProbe* a = Probe("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->loads, 1);
  EXPECT_TRUE(a->loadedBeforeStart);
  EXPECT_EQ(a->qty, 7);
  EXPECT_EQ(first->_dataPersistenceObjects.size(), 2u);  // the old scene's entries were dropped

  a->qty = 8;
  first->SaveGame();  // under the sanitizers, a call into a destroyed component would be caught
  GameData written;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(SavedText(), written));
  EXPECT_EQ(written.ResourceStorageData.at(0).qty, 8);
  EXPECT_EQ(a->saves, 1);
  EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(DataPersistenceManagerTest, AManagerMadeOnDemandLogsOnceAndNeverTouchesTheSaveFolder) {
  // Fives cannot be mistaken for the eight zeros of a fresh record, so the check on the record
  // below shows whether the file was read.
  PutSave(R"({"CollectiblesData": [5, 5, 5, 5, 5, 5, 5, 5]})");
  const std::string before = SavedText();
  DataPersistenceManager* m = DataPersistenceManager::Instance();
  EXPECT_EQ(m->gameObject().name, "DataPersistenceManager (Singleton)");
  EXPECT_EQ(m->gameObject().sceneName(), "DontDestroyOnLoad");
  Frames(2);
  // No scene has been loaded, so nothing has given the manager a file name. Saving and loading
  // both run in that state, yet the log must hold one error in all, not one per call.
  m->SaveGame();
  m->LoadGame();
  Frames(1);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(log.Contains("fileName is empty")) << ::testing::PrintToString(log.Errors());
  EXPECT_EQ(m->_gameData.CollectiblesData, std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(SavedText(), before);
  EXPECT_EQ(FileSystem::GetFiles(Application::persistentDataPath() + "/Saves").size(), 1u);
}

TEST_F(DataPersistenceManagerTest, AnUnreadableSaveGivesEveryComponentAFreshRecordAndIsKept) {
  // The element for "a" is complete, but the list and the outer object are never closed. Its 3
  // must not get through: an unreadable file contributes nothing, hence the 0 below.
  PutSave("{\"ResourceStorageData\": [{\"fileName\": \"a\", \"qty\": 3}");  // cut off
  Load();
  EXPECT_EQ(Probe("a")->qty, 0);
  EXPECT_EQ(Probe("a")->loads, 1);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(FileSystem::FileExists(SavePath() + ".corrupt"));
  DataPersistenceManager::Instance()->SaveGame();
  EXPECT_TRUE(FileSystem::FileExists(SavePath() + ".corrupt"));
  EXPECT_TRUE(FileSystem::FileExists(SavePath()));
}

}  // namespace
}  // namespace game

// The ledger: pool keys of the kinds, coins forwarded to the wallet, bounded counts and their
// counters, counts saved and loaded by row, and a restart that keeps them.
#include <filesystem>
#include <limits>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/Helper.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/persistence/GameData.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourcesFixture.h"
#include "game/rewards/CoinManager.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// Both helpers look things up in the scene loaded at the moment of the call. A reference kept
// across a scene load would point at the old objects, so call them again after one.
class ResourceUIManagerTest : public camp::test::ResourcesTest {
 protected:
  static CoinManager& Wallet() { return *GameObject::Find("CoinManager")->GetComponent<CoinManager>(); }
  // Reads the rows directly, in list order, so a comparison shows which slot holds a number and
  // not merely which kind does.
  static std::vector<std::int32_t> Counts() {
    std::vector<std::int32_t> out;
    for (const auto& row : Ledger().allResources) out.push_back(row.resourceCount);
    return out;
  }
};

// The pool key is a kind's index in the fixture's kKinds and does not follow the order of the
// ledger's rows: DurianFruit is row 1 there but key 3. Key 5 has no kind, so it is missing from
// this table.
TEST_F(ResourceUIManagerTest, EachKindComesFromItsOwnPoolKeyAtThePoint) {
  const struct {
    ResourceType kind;
    std::uint8_t key;
  } cases[] = {{ResourceType::Wood, 1},       {ResourceType::DurianFruit, 3}, {ResourceType::BlueBerry, 2},
               {ResourceType::StarFruit, 4},  {ResourceType::Coin, 0},        {ResourceType::FireFlies, 6},
               {ResourceType::BluePotion, 7}, {ResourceType::RedPotion, 8},   {ResourceType::PurplePotion, 9}};
  for (const auto& c : cases) {
    Collectible* made = ResourceUIManager::SpawnCollectibleAt({1, 2, 3}, c.kind);
    ASSERT_NE(made, nullptr) << static_cast<int>(c.kind);
    EXPECT_EQ(made->id, c.key) << static_cast<int>(c.kind);
    EXPECT_EQ(made->resourceType, c.kind);
    EXPECT_EQ(made->transform().position(), Vector3(1, 2, 3));
  }
}

TEST_F(ResourceUIManagerTest, AKindOutsideTheKindsIsRefusedNamingTheParameter) {
  camp::test::LogCapture log;
  // 42 matches no kind, and the cast lets it through to the method. The answer has to be null with
  // exactly one logged error, and that error must carry the parameter's name.
  EXPECT_EQ(ResourceUIManager::SpawnCollectibleAt({0, 0, 0}, static_cast<ResourceType>(42)), nullptr);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("resourceToSpawn"), std::string::npos) << log.Errors()[0];
}

TEST_F(ResourceUIManagerTest, AKeyWithoutAPoolOrWithoutACollectibleGivesNothing) {
  // Key 2 (BlueBerry) holds the popup, which is pooled but no collectible; the list ends there.
  SceneManager::LoadSceneJson(ParseJson(R"({"name": "short", "objects": [{
    "name": "Manager", "components": [{"type": "Manager"}],
    "children": [{"name": "PoolManager", "components": [{"type": "PoolManager",
      "scriptablePooledObjects": [{"asset": "data/TestCoin"}, {"asset": "data/TestWood"}, {"asset": "data/TestPopup"}]}]}]
  }]})", "short.scene.json"), "short.scene.json");
  // Capture starts after the scene is loaded, so anything logged by the load stays out of the two
  // counts below.
  camp::test::LogCapture log;
  EXPECT_EQ(ResourceUIManager::SpawnCollectibleAt({0, 0, 0}, ResourceType::StarFruit), nullptr);  // key 4: no pool
  EXPECT_TRUE(log.Errors().empty());
  // This call must come after the check for an empty log, because it is the one that adds an
  // error. A missing pool stays silent, while a pool whose object is no collectible is reported.
  EXPECT_EQ(ResourceUIManager::SpawnCollectibleAt({0, 0, 0}, ResourceType::BlueBerry), nullptr);
  EXPECT_EQ(log.Errors().size(), 1u);  // a set-up fault worth naming
  // The popup went back to its pool rather than staying out in view.
  GameObject* popup = GameObject::Find("Popup(Clone)");
  // Find passes over inactive objects, so null means that no popup is left switched on; the pooled
  // copy may still exist.
  EXPECT_EQ(popup, nullptr);
}

TEST_F(ResourceUIManagerTest, CoinsAreTheWalletsAndOnlyASetChangesThem) {
  // The wallet's opening amount is read, not assumed, since this test does not set it.
  const int start = Wallet().coins;
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Coin), start);
  const std::string coinText = GameObject::Find("Coins")->GetComponent<Text>()->text;
  Ledger().ResourceChange(ResourceType::Coin, 30);
  EXPECT_EQ(Wallet().coins, start);
  EXPECT_EQ(GameObject::Find("Coins")->GetComponent<Text>()->text, coinText);
  // Coin has no row in the ledger, so a coin change must not land in another kind's counter
  // either. The scene starts these texts as "?", so reading "0" also shows that the ledger has
  // written them.
  for (const char* kind : {"Wood", "BlueBerry", "PurplePotion"}) EXPECT_EQ(Counter(kind), "0");

  Ledger().ResourceChangeToThis(ResourceType::Coin, 70);
  EXPECT_EQ(Wallet().coins, 70);  // set, not added
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 70);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Coin), 70);
  Ledger().ResourceChangeToThis(ResourceType::Coin, -5);  // a payment never leaves a debt
  EXPECT_EQ(Wallet().coins, 0);
}

// Every case sets a start, adds a change and then checks both the number and its text. With 3 and
// -10 the sum is -7 and the count stops at 0; with 5 and -3 it is 2 and no bound applies.
TEST_F(ResourceUIManagerTest, CountsStayWithinZeroAndTheIntegerLimitAndTheCounterShowsThemAbbreviated) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  // The last two cases leave the 32-bit range or come close to its lower end: kMax - 1 plus 10 has
  // to stop at kMax without wrapping to a negative number, and 10 plus the smallest int has to
  // give 0. A null text means that the expected string is taken from Helper::Abbreviate.
  const struct {
    int start, change, count;
    const char* text;
  } cases[] = {{0, 1500, 1500, "1.5k"}, {0, 1000, 1000, "1k"},     {0, 2000000, 2000000, "2M"}, {0, 999, 999, "999"},
               {5, -3, 2, "2"},         {0, -1, 0, "0"},           {3, -10, 0, "0"},            {kMax - 1, 10, kMax, nullptr},
               {10, std::numeric_limits<int>::min(), 0, "0"}};
  for (const auto& c : cases) {
    // Setting the count first keeps the cases independent, as the ledger is shared by the whole
    // loop.
    Ledger().ResourceChangeToThis(ResourceType::StarFruit, c.start);
    Ledger().ResourceChange(ResourceType::StarFruit, c.change);
    EXPECT_EQ(Ledger().GetResourceCount(ResourceType::StarFruit), c.count) << c.start << " + " << c.change;
    EXPECT_EQ(Counter("StarFruit"), c.text ? std::string(c.text) : Helper::Abbreviate(c.count)) << c.start << " + " << c.change;
  }
  // Setting has the same lower bound as changing: -4 is stored as 0.
  Ledger().ResourceChangeToThis(ResourceType::RedPotion, -4);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::RedPotion), 0);
  Ledger().ResourceChangeToThis(ResourceType::RedPotion, 12);
  EXPECT_EQ(Counter("RedPotion"), "12");
}

TEST_F(ResourceUIManagerTest, AKindWithoutARowIsLoggedAndReadsZero) {
  // Wood is the first row in the fixture's list, so erasing the first element leaves the ledger
  // without that kind.
  Ledger().allResources.erase(Ledger().allResources.begin());  // no Wood row
  camp::test::LogCapture log;
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 0);
  Ledger().ResourceChange(ResourceType::Wood, 3);
  EXPECT_EQ(Ledger().GetImage(ResourceType::Wood), nullptr);
  // One error for each of the three calls above: the read, the change and the image lookup. None
  // of them throws or adds a row.
  EXPECT_EQ(log.Errors().size(), 3u);
  EXPECT_TRUE(log.Contains("Wood"));
}

TEST_F(ResourceUIManagerTest, MoreRowsThanTheSavedSlotsAreRefusedAtLoad) {
  Json rows = Json::array();
  // The record has eight slots, so nine rows are one too many. The load has to stop with a
  // LoadError that names both the scene file and the field, so that the list can be found.
  for (int i = 0; i < 9; ++i) rows.push_back({{"resourceType", "Wood"}});
  const Json scene = {{"name", "rows"},
                      {"objects", Json::array({{{"name", "Ledger"},
                                                {"components", Json::array({{{"type", "ResourceUIManager"}, {"allResources", rows}}})}}})}};
  try {
    SceneManager::LoadSceneJson(scene, "rows.scene.json");
    FAIL() << "nine rows were accepted";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("rows.scene.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("allResources"), std::string::npos) << e.what();
  }
}

TEST_F(ResourceUIManagerTest, CountsAreSavedAndLoadedByRowWhateverTheKind) {
  auto& rows = Ledger().allResources;
  // Two rows are kept and given kinds in an order unlike the fixture's, so a save that went by
  // kind would put 4 and 9 elsewhere. The record still has eight entries, with zeros after the two
  // rows.
  rows.resize(2);
  rows[0].resourceType = ResourceType::BlueBerry;
  rows[1].resourceType = ResourceType::Wood;
  Ledger().ResourceChangeToThis(ResourceType::BlueBerry, 4);
  Ledger().ResourceChangeToThis(ResourceType::Wood, 9);
  GameData data;
  Ledger().SaveData(data);
  EXPECT_EQ(data.CollectiblesData, (std::vector<std::int32_t>{4, 9, 0, 0, 0, 0, 0, 0}));

  // Clearing the count first proves that the 4 read below comes from the record and is not left
  // over.
  Ledger().ResourceChangeToThis(ResourceType::BlueBerry, 0);
  Ledger().LoadData(data);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::BlueBerry), 4);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 9);
  // Row 0 is now Wood and still loads slot 0, so Wood reads 4 where it read 9 before. Reordering
  // the rows of a game that has saves therefore changes what players own.
  std::swap(rows[0].resourceType, rows[1].resourceType);  // a reordered list moves counts between kinds
  Ledger().LoadData(data);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 4);
}

TEST_F(ResourceUIManagerTest, ASavedArrayOfAnotherLengthLoadsTheSlotsBothHaveAndASaveWritesEveryRow) {
  // With three saved numbers, rows 3 to 7 keep their 7 and the save then lengthens the array to
  // eight. With ten, the rows take the first eight and the save leaves the 9 and 10 at the end as
  // they were.
  const struct {
    std::vector<std::int32_t> saved, loaded, written;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3, 7, 7, 7, 7, 7}, {1, 2, 3, 7, 7, 7, 7, 7}},
      {{}, {7, 7, 7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7, 7, 7}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const auto& c : cases) {
    // The 7 marks rows that the load did not touch.
    for (auto& row : Ledger().allResources) row.resourceCount = 7;
    GameData data;
    data.CollectiblesData = c.saved;
    Ledger().LoadData(data);
    EXPECT_EQ(Counts(), c.loaded) << c.saved.size();
    // The save goes into the same record that was loaded, so entries beyond the last row can be
    // seen to survive.
    Ledger().SaveData(data);
    EXPECT_EQ(data.CollectiblesData, c.written) << c.saved.size();
  }
  EXPECT_EQ(Counter("PurplePotion"), "8");  // counters follow the loaded slots
}

TEST_F(ResourceUIManagerTest, ARestartKeepsTheLedgersCounts) {
  // The process id keeps test processes running side by side out of each other's folder, and the
  // removal clears what an earlier process with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("camp-ledger-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The folder is set before the scene is loaded, so that the scene's persistence manager finds no
  // earlier save and starts from zeros.
  ASSERT_TRUE(Application::SetPersistentDataPath(dir.string()));
  AssetDatabase::AddInline("scenes/resources", CampScene(true), "resources.scene.json");
  SceneManager::LoadScene("scenes/resources");
  Frames(2);
  ASSERT_NE(DataPersistenceManager::Instance(), nullptr);
  EXPECT_EQ(Counts(), std::vector<std::int32_t>(8, 0));  // a fresh record

  Ledger().ResourceChange(ResourceType::Wood, 12);
  Ledger().ResourceChange(ResourceType::PurplePotion, 1500);
  DataPersistenceManager::Instance()->SaveGame();
  SceneManager::LoadScene("scenes/resources");  // a restart within the run
  Frames(2);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 12);
  EXPECT_EQ(Counter("PurplePotion"), "1.5k");

  // And a new run from the file.
  Runtime::EndRun();
  // The new run gets its data path and inline assets again before the scene is loaded. The counts
  // can then come from nowhere but the file written by SaveGame above.
  Runtime::BeginRun();
  ASSERT_TRUE(Application::SetPersistentDataPath(dir.string()));
  AddAssets();
  AssetDatabase::AddInline("scenes/resources", CampScene(true), "resources.scene.json");
  SceneManager::LoadSceneNow("scenes/resources");
  Frames(2);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 12);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::PurplePotion), 1500);
  EXPECT_EQ(Counter("Wood"), "12");
  // The path is cleared before the folder goes, so later code is not pointed at a deleted
  // directory.
  Application::ClearPersistentDataPath();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game

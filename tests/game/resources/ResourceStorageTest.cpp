// Storages: capacity and the full marker, the hand-out chain with its shrinking pauses, coins into
// the wallet, the visuals' hop into their slots, and the saved fill.
#include <filesystem>
#include <unistd.h>

#include "engine/storage/Application.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GridLayout3D.h"
#include "engine/ui/Text.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/resources/Coin.h"
#include "game/resources/CollectibleUI.h"
#include "game/core/Manager.h"
#include "game/core/PoolManager.h"
#include "game/core/PoolTypes.h"
#include "game/resources/HarvestFixture.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace game {
namespace {

class ResourceStorageTest : public camp::test::HarvestTest {
 protected:
  static Collectible& Put(ResourceType kind = ResourceType::Coin) {
    Collectible& c = *ResourceUIManager::SpawnCollectibleAt({30, 0, 5}, kind);
    Storage().GetResource(c, {30, 0, 5});
    return c;
  }
  static void Fill(int n) {
    for (int i = 0; i < n; ++i) Put();
  }
  static void Enter() { Place("Player", {30, 0, 0}); }
  static void Leave() { Place("Player", {0, 0, 0}); }
  /// Frame times at which the stored count dropped, until `seconds` have passed.
  static std::vector<double> HandOutTimes(double seconds) {
    std::vector<double> times;
    int before = Storage().StoredCount();
    const double end = Time::timeAsDouble() + seconds;
    while (Time::timeAsDouble() < end) {
      Frames(1);
      for (int now = Storage().StoredCount(); before > now; --before) times.push_back(Time::timeAsDouble());
    }
    return times;
  }
  static std::vector<std::string> Popups() {
    std::vector<std::string> out;
    for (CollectibleUI* ui : World::FindObjectsOfType<CollectibleUI>()) out.push_back(ui->qtyText->text);
    return out;
  }
};

TEST_F(ResourceStorageTest, CapacityDecidesTheFullMarkerAtEachRequest) {
  GameObject& full = Object("Storage").transform().Find("Full")->gameObject();
  struct Case {
    int stored, ask;
    bool room;
  };
  const Case cases[] = {{0, 27, true}, {26, 1, true}, {27, 1, false}, {27, 0, true}, {0, 28, false}};
  for (const Case& c : cases) {
    while (Storage().StoredCount() < c.stored) Put();
    EXPECT_EQ(Storage().IsEnoughSpaceAvailable(c.ask), c.room) << c.stored << " + " << c.ask;
    EXPECT_EQ(full.activeSelf(), !c.room) << c.stored << " + " << c.ask;
  }
  Enter();  // emptying it leaves the marker as the last request set it
  Frames(1);
  ASSERT_FALSE(Storage().IsEnoughSpaceAvailable(28));
  Seconds(1.5);
  EXPECT_EQ(Storage().StoredCount(), 0);
  EXPECT_TRUE(full.activeSelf());
}

TEST_F(ResourceStorageTest, APlayerInsideIsHandedEveryItemLastInFirstOutAtShrinkingPausesAndTheWalletGetsTheCoins) {
  Fill(4);
  Collectible& last = Put();
  const int coins = Wallet().coins;
  Enter();
  for (int i = 0; i < 3 && Storage().StoredCount() == 5; ++i) Frames(1);
  EXPECT_EQ(Storage().StoredCount(), 4);  // the first leaves on entering
  EXPECT_NE(last.transform().parent(), &Object("Grid").transform());  // the last one in
  const std::vector<double> times = HandOutTimes(1.0);
  ASSERT_EQ(times.size(), 4u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_LE(times[i] - times[i - 1], 0.1 + 1.0 / 60) << i;
  EXPECT_LT(times.back() - times.front(), 0.35);
  Seconds(1.0);
  EXPECT_EQ(Wallet().coins, coins + 50);  // 10 per coin, credited as each arrives
  EXPECT_EQ(Popups(), std::vector<std::string>{"+50"});
  EXPECT_EQ(Storage().myStorageData.qty, 0);
}

TEST_F(ResourceStorageTest, LeavingStopsTheChainAndItemsDeliveredMeanwhileWaitForTheNextVisit) {
  Fill(5);
  Enter();
  while (Storage().StoredCount() > 3) Frames(1);
  Leave();
  Seconds(1.0);
  EXPECT_EQ(Storage().StoredCount(), 3);
  Enter();
  Seconds(1.0);
  EXPECT_EQ(Storage().StoredCount(), 0);
  Put();  // into an empty storage with the player inside: the chain has ended
  Seconds(1.0);
  EXPECT_EQ(Storage().StoredCount(), 1);
}

TEST_F(ResourceStorageTest, ASecondEnterOrAQuickReturnNeverRunsASecondChain) {
  Fill(20);
  // The player's two colliders (body and pick-up volume) both enter: one chain, one item at once.
  Enter();
  Frames(2);
  EXPECT_EQ(Storage().StoredCount(), 19);
  Frames(2);
  EXPECT_EQ(Storage().StoredCount(), 19);  // the first pause is 0.1 s
  // Out and back in within that pause: the new visit's chain is the only one.
  auto& body = *Object("Player").GetComponent<CharacterController>();
  auto& volume = *Object("Player").GetComponent<SphereCollider>();
  Storage().OnTriggerExit(body);
  Storage().OnTriggerExit(volume);
  Storage().OnTriggerEnter(volume);
  EXPECT_EQ(Storage().StoredCount(), 18);
  Frames(5);  // the first visit's pause ends meanwhile
  EXPECT_EQ(Storage().StoredCount(), 18);
  Frames(2);
  EXPECT_EQ(Storage().StoredCount(), 17);
}

TEST_F(ResourceStorageTest, ARequestsCoinsComeOneEveryTenthOfASecondAndArePaidAtTheirValue) {
  const int coins = Wallet().coins;
  Storage().StartCoroutine(Storage().GetAllResourceAtOnce({35, 0, 0}, 3, 4));
  EXPECT_EQ(Storage().StoredCount(), 1);
  Seconds(0.15);
  EXPECT_EQ(Storage().StoredCount(), 2);
  Seconds(0.1);
  EXPECT_EQ(Storage().StoredCount(), 3);
  Enter();
  Seconds(1.5);
  EXPECT_EQ(Wallet().coins, coins + 12);
  EXPECT_EQ(Popups(), std::vector<std::string>{"+12"});
}

// A storage reserves its room when it starts (in the pool of its kind, its lists, its grid), so
// filling it to the brim, items hopping in frame by frame, allocates nothing.
TEST_F(ResourceStorageTest, FillingItToCapacityAllocatesNothing) {
  Frames(2);
  const int room = Storage().maxCapacity;
  ASSERT_GE(Manager::PoolManager()->CountAll(PoolTypes::Key_Coin), room);
  const long long before = camp::heap::Allocations();
  for (int i = 0; i < room; ++i) {
    Storage().MakeItem({30, 0, 5}, 2);
    Frames(1);
  }
  Frames(30);
  EXPECT_EQ(camp::heap::Allocations() - before, 0);
  EXPECT_EQ(Storage().StoredCount(), room);
}

TEST_F(ResourceStorageTest, AnItemsVisualHopsFromWhereItCameIntoItsSlot) {
  Collectible& item = *ResourceUIManager::SpawnCollectibleAt({0, 0, 0}, ResourceType::Coin);
  GameObject* child = World::CreateObject("Visual");
  child->transform().SetParent(&item.transform(), false);
  World::Activate(*child);
  child->transform().SetLocalEulerAngles({0, 45, 0});
  Storage().GetResource(item, {20, 0, 0});
  EXPECT_EQ(item.transform().parent(), &Object("Grid").transform());
  EXPECT_EQ(child->transform().parent(), nullptr);
  EXPECT_NEAR(child->transform().position().x, 20, 1e-4f);
  Frames(1);
  EXPECT_EQ(child->transform().parent(), &item.transform());
  EXPECT_NEAR(child->transform().localEulerAngles().y, 45, 1e-3f);
  Seconds(0.4);
  EXPECT_NEAR(glm::length(child->transform().localPosition()), 0, 1e-4f);
  EXPECT_NEAR(item.transform().localPosition().x, Object("Grid").GetComponent<GridLayout3D>()->SlotPosition(0).x, 1e-4f);
}

TEST_F(ResourceStorageTest, TheFillIsSavedByNameAndALoadSetsItWithoutAnimation) {
  GameData data;
  Fill(2);
  Storage().SaveData(data);
  Storage().SaveData(data);
  ASSERT_EQ(data.ResourceStorageData.size(), 1u);  // appended once, then updated
  EXPECT_EQ(data.ResourceStorageData[0].fileName, "CoinStorage");
  EXPECT_EQ(data.ResourceStorageData[0].qty, 2);

  data.ResourceStorageData = {{"Other", 9}, {"CoinStorage", 4}, {"CoinStorage", 7}};
  Storage().LoadData(data);
  Storage().LoadData(data);  // a second load sets the same fill
  EXPECT_EQ(Storage().StoredCount(), 4);
  EXPECT_EQ(Storage().myStorageData.qty, 4);
  EXPECT_EQ(Object("Grid").transform().childCount(), 4);
  for (Transform* t : Object("Grid").transform().children()) EXPECT_FALSE(Tweens::IsTweening(t));

  data.ResourceStorageData = {{"coinstorage", 3}};  // keys compare exactly
  Storage().LoadData(data);
  EXPECT_EQ(Storage().StoredCount(), 0);
  EXPECT_EQ(Object("Grid").transform().childCount(), 0);
  data.ResourceStorageData = {{"CoinStorage", 1000000}};  // a damaged file cannot flood the scene
  Storage().LoadData(data);
  EXPECT_EQ(Storage().StoredCount(), 27);
}

TEST_F(ResourceStorageTest, TheFillSurvivesARestart) {
  const auto dir = std::filesystem::temp_directory_path() / ("camp-storage-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(Application::SetPersistentDataPath(dir.string()));
  Load(true);
  Frames(1);
  Fill(3);
  DataPersistenceManager::Instance()->SaveGame();
  Runtime::EndRun();
  Runtime::BeginRun();
  ASSERT_TRUE(Application::SetPersistentDataPath(dir.string()));
  AddAssets();
  Load(true);
  Frames(1);
  EXPECT_EQ(Storage().StoredCount(), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game

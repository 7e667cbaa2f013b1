// The level flow: the level object of the stored index (repaired when outside the list), the
// index after a victory or defeat, the restart that settles pending credits, saves, fades and
// reloads into the saved record, a second restart ignored, and a level manager made on demand.
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/core/Manager.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/Pause.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class LevelFlowTest : public camp::test::FlowTest {};

TEST_F(LevelFlowTest, TheStoredIndexPicksTheLevelAndAVictoryAdvancesItWithWrap) {
  struct Case {
    int stored, shown, afterWin;
  };
  const Case cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}, {-3, 0, 1}, {57, 0, 1}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("LevelIndex", c.stored);
    LoadFlow();
    EXPECT_EQ(Shown("Level1"), c.shown == 0) << c.stored;
    EXPECT_EQ(Shown("Level2"), c.shown == 1) << c.stored;
    EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), c.shown) << "an index outside the list is stored repaired";
    Levels().OnGameFinish(false);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), c.shown);
    Levels().OnGameFinish(true);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), c.afterWin) << c.stored;
  }
}

TEST_F(LevelFlowTest, RestartSettlesPendingCreditsSavesFadesAndReloadsIntoTheSave) {
  const int before = Ledger().GetResourceCount(ResourceType::Wood);
  // One wood waiting in its batch, one still flying to the player from far away.
  Collectible* waiting = ResourceUIManager::SpawnCollectibleAt({0, 0, 0}, ResourceType::Wood);
  Collector().OnCollectCollectible(*waiting);
  waiting->Release();
  Collectible* flying = ResourceUIManager::SpawnCollectibleAt({0, 0, 40}, ResourceType::Wood);
  flying->CanBeCollect = true;
  Collector().OnTriggerEnter(*flying->Collider);
  ASSERT_TRUE(flying->isFlying());

  LevelManager* manager = LevelManager::Instance();
  manager->RestartLevel();
  EXPECT_TRUE(manager->isLoading());
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), before + 2);
  EXPECT_TRUE(CanvasOn("LevelManager"));
  manager->RestartLevel();  // ignored while the reload is under way
  Frames(1);
  EXPECT_FALSE(SceneManager::IsLoadPending());  // the screen is still being covered
  Seconds(0.15);
  Frames(1);
  EXPECT_EQ(&Ledger(), Manager::ResourceUIManager());
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), before + 2);
  EXPECT_FALSE(LevelManager::Instance()->isLoading());  // the new scene's manager
  Seconds(0.2);
  EXPECT_FALSE(CanvasOn("LevelManager"));  // uncovered, then hidden
}

TEST_F(LevelFlowTest, ALevelManagerMadeOnDemandSavesAndReloadsWithoutTheFade) {
  withFade = false;
  LoadFlow();
  const int before = Ledger().GetResourceCount(ResourceType::Wood);
  Ledger().ResourceChange(ResourceType::Wood, 3);
  camp::test::LogCapture log;
  Levels().LoadLevel(1);
  EXPECT_TRUE(log.Contains("without the fade"));
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 1);
  Frames(2);
  EXPECT_TRUE(Shown("Level2"));
  EXPECT_FALSE(Shown("Level1"));
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), before + 3);
}

TEST_F(LevelFlowTest, FadeEffectRunsItsActionWhenCoveredAndClearsAtOneSecond) {
  LevelManager* manager = LevelManager::Instance();
  Seconds(0.2);
  int ran = 0;
  manager->FadeEffect([&ran] { ++ran; });
  Seconds(0.25);
  EXPECT_EQ(ran, 0);
  Seconds(0.1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(CanvasOn("LevelManager"));
  Seconds(0.7);
  EXPECT_FALSE(CanvasOn("LevelManager"));
  manager->FadeEffect({});  // no action: still fades in and out
  Seconds(1.1);
  EXPECT_FALSE(CanvasOn("LevelManager"));
}

TEST_F(LevelFlowTest, PauseRaisesItsChannelEachTimeAndASecondPauseRemovesItself) {
  AssetDatabase::AddInline("data/TestPause", Json{{"type", "VoidEvent"}}, "TestPause.asset.json");
  auto makePause = [] {
    GameObject* go = World::CreateObject("Pause");
    auto* p = go->AddComponent<Pause>();
    World::Activate(*go);
    return p;
  };
  Pause* first = makePause();
  struct Counter : Behaviour, IGameEventListener<Void> {
    void OnEventRaised(const Void&) override { ++n; }
    int n = 0;
  };
  auto* channel = ScriptableObject::CreateInstance<VoidEvent>();
  first->onPause = channel;
  GameObject* holder = World::CreateObject("Counter");
  auto* counter = holder->AddComponent<Counter>();
  World::Activate(*holder);
  channel->RegisterListener(*counter);
  first->OnApplicationPause(true);
  first->OnApplicationPause(false);
  first->OnApplicationPause(true);
  EXPECT_EQ(counter->n, 2);
  Pause* second = makePause();
  Ref<GameObject> secondObject(&second->gameObject());
  Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(Pause::Instance(), first);
}

}  // namespace
}  // namespace game

// The game controller: one result per scene load, the play count and its label, the review after
// the first victory only, the load channel seeing the previous result, and the firefly spots
// (filling, freeing, the 30 s refill, a pool that gives no swarm, a refill outliving its scene).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowFixture.h"
#include "game/resources/FireFlies.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class GameControllerTest : public camp::test::FlowTest {
 protected:
  static std::string Label() { return Named("Level").GetComponent<Text>()->text; }
  static std::vector<FireFlies*> SwarmsAt(const char* spot) {
    std::vector<FireFlies*> out;
    for (Transform* child : Named(spot).transform().children())
      if (auto* f = child->GetComponent<FireFlies>(); f && child->gameObject().activeSelf()) out.push_back(f);
    return out;
  }
};

// Remembers what IsGameOver read when the load channel was raised.
class LoadProbe : public Behaviour, public IGameEventListener<Void> {
 public:
  void OnEventRaised(const Void&) override { seen.push_back(GameController::IsGameOver()); }
  std::vector<bool> seen;
};

TEST_F(GameControllerTest, OnlyTheFirstResultCountsAndWinsRaiseThePlayCount) {
  EXPECT_EQ(Label(), "LEVEL 1");
  Controller().Result(true);
  Controller().Result(false);
  EXPECT_TRUE(GameController::IsGameOver());
  EXPECT_EQ(PlayerPrefs::GetInt("GamePlayCount"), 2);
  EXPECT_TRUE(CanvasOn("Victory"));
  EXPECT_FALSE(CanvasOn("Defeat"));
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 1);  // the result channel reached the level controller once

  LoadFlow();
  EXPECT_FALSE(GameController::IsGameOver());
  EXPECT_EQ(Label(), "LEVEL 2");
  Controller().Result(false);
  Controller().Result(true);
  EXPECT_TRUE(CanvasOn("Defeat"));
  EXPECT_FALSE(CanvasOn("Victory"));
  EXPECT_EQ(PlayerPrefs::GetInt("GamePlayCount"), 2);  // a defeat keeps the number
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 1);

  LoadFlow();
  EXPECT_EQ(Label(), "LEVEL 2");
  Controller().Result(true);
  EXPECT_EQ(GameController::GamePlayCount(), 3);
}

TEST_F(GameControllerTest, TheReviewIsAskedForAfterTheFirstVictoryOnly) {
  const std::string path = ::testing::TempDir() + "/review_trace.jsonl";
  ASSERT_TRUE(Trace::Open(path));
  Controller().Result(true);
  Frames(5);
  LoadFlow();
  Controller().Result(true);
  Frames(5);
  Trace::Close();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string trace = text.str();
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\"op\":\"requestTicket\""), 1u);
  EXPECT_EQ(count("\"op\":\"launchFlow\""), 1u);
  std::remove(path.c_str());
}

TEST_F(GameControllerTest, TheLoadChannelStillSeesThePreviousScenesResult) {
  GameObject* holder = World::CreateObject("Probe");
  auto* probe = holder->AddComponent<LoadProbe>();
  World::Activate(*holder);
  DontDestroyOnLoad(*holder);
  Controller().onLoad->RegisterListener(*probe);
  Controller().Result(false);
  LoadFlow();
  ASSERT_EQ(probe->seen.size(), 1u);
  EXPECT_TRUE(probe->seen[0]);
  EXPECT_FALSE(GameController::IsGameOver());
}

TEST_F(GameControllerTest, FireflySpotsAreFilledFreedAndRefilledEvery30Seconds) {
  Controller().fireFlySpawnAreas[1].isFull = true;  // a swarm already waits there
  Controller().UnlockFireFlies();
  Frames(1);
  ASSERT_EQ(SwarmsAt("A").size(), 1u);
  EXPECT_TRUE(SwarmsAt("B").empty());
  ASSERT_EQ(SwarmsAt("C").size(), 1u);
  FireFlies* caught = SwarmsAt("A")[0];
  EXPECT_TRUE(caught->CanBeCollect);
  caught->Release();  // caught: the spot's call runs
  EXPECT_FALSE(Controller().fireFlySpawnAreas[0].isFull);
  Seconds(29);
  EXPECT_FALSE(Controller().fireFlySpawnAreas[0].isFull);
  Seconds(1.1);
  EXPECT_TRUE(Controller().fireFlySpawnAreas[0].isFull);
  EXPECT_EQ(SwarmsAt("A").size(), 1u);
  EXPECT_EQ(SwarmsAt("C").size(), 1u);

  // The refill belongs to its controller: after a reload it never reaches the old one.
  LoadFlow();
  Seconds(31);
  EXPECT_FALSE(Controller().fireFlySpawnAreas[0].isFull);
}

// The firefly pool's template is a plain collectible.
class NoSwarmTest : public GameControllerTest {
 protected:
  void BeforeLoad() override {
    AssetDatabase::AddInline("prefabs/TestFireFlies", ParseJson(R"({"name": "Fake", "components": [
      {"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
      {"type": "Collectible", "enabled": false, "resourceType": "FireFlies"}]})", "fake.json"), "fake.json");
  }
};

TEST_F(NoSwarmTest, AnObjectThatIsNoSwarmGoesBackAndItsSpotStaysFree) {
  camp::test::LogCapture log;
  Controller().UnlockFireFlies();
  EXPECT_TRUE(log.Contains("no firefly swarm"));
  EXPECT_FALSE(Controller().fireFlySpawnAreas[0].isFull);
  EXPECT_EQ(Named("A").transform().childCount(), 0);
  for (GameObject* go : World::Objects()) {
    if (go && go->name.rfind("Fake", 0) == 0) {
      EXPECT_FALSE(go->activeInHierarchy());
    }
  }
  Seconds(31);  // no refill was scheduled
  EXPECT_FALSE(Controller().fireFlySpawnAreas[0].isFull);
}

}  // namespace
}  // namespace game

// Channels and listeners as scene data: a channel asset, listeners whose responses are bound in
// the scene file, raised from code.
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/core/events/GameEventListeners.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace game {
namespace {

class EventSceneTest : public camp::test::EngineTest {};

TEST_F(EventSceneTest, ResponsesBoundInTheSceneRunWhenTheChannelIsRaised) {
  // The channel is registered first because the listener in the scene names it by path.
  AssetDatabase::AddInline("data/ShowBadge", Json{{"type", "BoolEvent"}}, "ShowBadge.asset.json");
  const Json scene = ParseJson(R"({
    "name": "events",
    "objects": [
      {"name": "Badge", "components": [{"type": "PopIt"}]},
      {"name": "Listener", "components": [{
        "type": "BoolListener", "gameEvent": {"asset": "data/ShowBadge"},
        "eventResponse": [{"target": "Badge", "method": "PopIt.DisappearInstantly"}]
      }]}
    ]
  })", "events.scene.json");
  SceneManager::LoadSceneJson(scene, "events.scene.json");
  // Loading the path again yields the instance the listener holds, as the count of 1 shows; the
  // listener has registered during the load, before any frame.
  auto* channel = dynamic_cast<BoolEvent*>(AssetDatabase::LoadAsset("data/ShowBadge"));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->ListenerCount(), 1);
  GameObject* badge = GameObject::Find("Badge");
  ASSERT_NE(badge, nullptr);
  channel->Raise(true);  // the payload reaches the operation: hide at once
  // The flag true skips the shrinking animation, so no frames are needed before the check.
  EXPECT_FALSE(badge->activeSelf());
}

// The channel and the target exist, which leaves the method name as the cause. The mistake
// surfaces at load instead of at the first raise, and no object of the scene is left behind.
TEST_F(EventSceneTest, AResponseNamingAnUnknownOperationIsRefusedAtLoad) {
  AssetDatabase::AddInline("data/Ping", Json{{"type", "VoidEvent"}}, "Ping.asset.json");
  const Json scene = ParseJson(R"({
    "name": "events",
    "objects": [{"name": "Listener", "components": [{
      "type": "VoidListener", "gameEvent": {"asset": "data/Ping"},
      "eventResponse": [{"target": "Listener", "method": "NoSuchOperation"}]
    }]}]
  })", "events.scene.json");
  EXPECT_THROW(SceneManager::LoadSceneJson(scene, "events.scene.json"), LoadError);
  EXPECT_TRUE(World::Objects().empty());
}

}  // namespace
}  // namespace game

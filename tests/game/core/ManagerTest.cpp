#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Manager.h"
#include "game/player/PlayerController.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace game {
namespace {

class ManagerTest : public camp::test::EngineTest {};

// The registry is filled in the Manager's Awake; the player comes later in the file.
TEST_F(ManagerTest, RegistryFindsAPlayerPlacedAfterTheManager) {
  SceneManager::LoadSceneJson(ParseJson(R"({"objects": [
    {"name": "Manager", "components": [{"type": "Manager"}]},
    {"name": "Player", "components": [{"type": "CharacterController"}, {"type": "PlayerController"}]}]})",
                                        "registry"),
                              "registry.scene.json");
  ASSERT_NE(Manager::PlayerController(), nullptr);
  EXPECT_EQ(Manager::PlayerController()->gameObject().name, "Player");
}

}  // namespace
}  // namespace game

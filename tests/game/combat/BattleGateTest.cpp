// The battle gate opens once: on the player's body's first entry (not its pick-up sphere, not other
// bodies), and never again.
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/BattleGate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace game {
namespace {

class BattleGateTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AssetDatabase::AddInline("scenes/gate", ParseJson(R"({"name": "gate", "objects": [
      {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]},
                                      {"type": "BattleGate"}]},
      {"name": "Player", "layer": 8, "position": [10, 0, 0], "components": [
        {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.5, "height": 2},
        {"type": "SphereCollider", "isTrigger": true, "radius": 5},
        {"type": "Animator", "controller": "anim/Player"}, {"type": "PlayerController"}]},
      {"name": "Crate", "position": [-10, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
                                                                {"type": "BoxCollider", "center": [0, 0.5, 0]}]}
    ]})", "gate.scene.json"), "gate.scene.json");
    SceneManager::LoadSceneNow("scenes/gate");
    Frames(1);
    Gate().onPlayerEnter.AddListener([this] { ++_opened; });
  }
  static BattleGate& Gate() { return *GameObject::Find("Gate")->GetComponent<BattleGate>(); }
  static void Place(const char* name, Vector3 at) {
    GameObject::Find(name)->transform().SetPosition(at);
    Frames(3);
  }
  int _opened = 0;
};

TEST_F(BattleGateTest, OpensOnThePlayersBodysFirstEntryOnly) {
  Place("Crate", {0, 0, 0});  // a body that is not the player
  EXPECT_EQ(_opened, 0);
  EXPECT_FALSE(Gate().Opened());

  Place("Player", {5, 0, 0});  // the pick-up sphere reaches the gate, the body does not
  EXPECT_EQ(_opened, 0);

  Place("Player", {0, 0, 0});
  EXPECT_EQ(_opened, 1);
  EXPECT_TRUE(Gate().Opened());

  Place("Player", {10, 0, 0});
  Place("Player", {0.5f, 0, 0});
  EXPECT_EQ(_opened, 1);
}

}  // namespace
}  // namespace game

// The ragdoll switch: a character starts animated (limb colliders off, limb bodies kinematic, the
// root's collider on and its body dynamic, the animator running), the physical body is the
// reverse, limbs of inactive children are left alone, and a root without collider or body is
// reported.
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Json.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/player/Ragdoll.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class RagdollTest : public camp::test::EngineTest {
 protected:
  void Load(bool withRootBody) {
    Json root = ParseJson(R"({
      "name": "Soldier",
      "components": [{"type": "Animator", "controller": "anim/Test"}, {"type": "CapsuleCollider"}, {"type": "Ragdoll"}],
      "children": [
        {"name": "Arm", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]},
        {"name": "Leg", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
        {"name": "Spare", "active": false, "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}
      ]})", "soldier.json");
    if (withRootBody) root["components"].push_back({{"type", "Rigidbody"}});
    AssetDatabase::AddInline("scenes/ragdoll", Json{{"name", "ragdoll"}, {"objects", Json::array({root})}}, "ragdoll.scene.json");
    SceneManager::LoadSceneNow("scenes/ragdoll");
  }
  static GameObject& Part(const char* path) { return *GameObject::Find(path); }
  static bool ColliderOn(const char* path) { return Part(path).GetComponent<Collider>()->enabled(); }
  static bool Kinematic(const char* path) { return Part(path).GetComponent<Rigidbody>()->isKinematic; }
  static void ExpectPhysical(bool physical) {
    for (const char* limb : {"Soldier/Arm", "Soldier/Leg"}) {
      SCOPED_TRACE(limb);
      EXPECT_EQ(ColliderOn(limb), physical);
      EXPECT_EQ(Kinematic(limb), !physical);
    }
    EXPECT_EQ(ColliderOn("Soldier"), !physical);
    EXPECT_EQ(Kinematic("Soldier"), physical);
    EXPECT_EQ(Part("Soldier").GetComponent<Animator>()->enabled(), !physical);
  }
};

TEST_F(RagdollTest, StartsAnimatedAndSwitchesBothWays) {
  Load(true);
  ExpectPhysical(false);
  auto& ragdoll = *Part("Soldier").GetComponent<Ragdoll>();
  ragdoll.ToggleRagdoll(true);
  ExpectPhysical(true);
  ragdoll.ToggleRagdoll(false);
  ExpectPhysical(false);
  // An inactive child was not collected: left as the scene set it.
  GameObject& spare = Part("Soldier").transform().Find("Spare")->gameObject();
  EXPECT_TRUE(spare.GetComponent<Collider>()->enabled());
  EXPECT_FALSE(spare.GetComponent<Rigidbody>()->isKinematic);
}

TEST_F(RagdollTest, ARootWithoutItsOwnBodyIsReportedAndItsLimbsStillSwitch) {
  camp::test::LogCapture log;
  Load(false);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(log.Contains("Soldier"));
  EXPECT_FALSE(ColliderOn("Soldier/Arm"));
  EXPECT_TRUE(Kinematic("Soldier/Arm"));
}

}  // namespace
}  // namespace game

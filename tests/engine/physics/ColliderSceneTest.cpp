/*
 * Checks how colliders come into being from scene data and from copies. Scene JSON is loaded
 * through SceneManager, then the components are found by object name and their fields compared,
 * with overlap queries showing which of them the physics world really holds. Bad shapes must make
 * the load throw an error naming the file and the field, and leave no object or collider behind.
 * Copying an object must carry over its shape and flags.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Json.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ColliderSceneTest : public camp::test::EngineTest {};

TEST_F(ColliderSceneTest, SceneFilesSetEveryColliderField) {
  // The material has to be registered before the scene loads, since the Player's controller refers
  // to it by this path.
  AssetDatabase::AddInline("data/Sloppy", Json::parse(R"({"type": "PhysicMaterial", "dynamicFriction": 0,
                                                           "frictionCombine": "Minimum"})"));
  const Json scene = Json::parse(R"({"name": "fields", "objects": [
    {"name": "Gate", "layer": 9, "components": [
      {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 1], "isTrigger": true, "enabled": false}]},
    {"name": "Pillar", "components": [
      {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2},
      {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "Player", "components": [
      {"type": "CharacterController", "radius": 0.4, "height": 1.8, "stepOffset": 0.2,
       "material": {"asset": "data/Sloppy"}}]}]})");
  SceneManager::LoadSceneJson(scene, "fields");
  auto* gate = GameObject::Find("Gate")->GetComponent<BoxCollider>();
  EXPECT_EQ(gate->size(), Vector3(2, 2, 1));
  EXPECT_EQ(gate->center(), Vector3(0, 1, 0));
  EXPECT_TRUE(gate->isTrigger);
  EXPECT_FALSE(gate->enabled());
  auto* pillar = GameObject::Find("Pillar")->GetComponent<CapsuleCollider>();
  EXPECT_EQ(pillar->direction(), 2);
  EXPECT_EQ(pillar->height(), 3.0f);
  // The Rigidbody is listed after the collider in the file, yet the collider must still find it.
  EXPECT_TRUE(pillar->attachedRigidbody()->isKinematic);
  auto* player = GameObject::Find("Player")->GetComponent<CharacterController>();
  EXPECT_EQ(player->radius(), 0.4f);
  ASSERT_TRUE(player->material);
  EXPECT_EQ(player->material->dynamicFriction, 0.0f);
  EXPECT_EQ(player->material->frictionCombine, PhysicMaterialCombine::Minimum);
  // Loaded colliders are in the world: the disabled gate is not, the others are.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 3).size(), 2u);
}

TEST_F(ColliderSceneTest, DegenerateCollidersAreRefusedWithFileAndPath) {
  struct Case {
    const char* component;
    const char* path;
  };
  // One value per rule: a zero or negative extent, a zero or negative radius, a zero height, an
  // axis index past 2 and a negative step offset.
  const Case cases[] = {
      {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "objects[0].components[1].size"},
      {R"({"type": "BoxCollider", "size": [1, 1, -2]})", "objects[0].components[1].size"},
      {R"({"type": "SphereCollider", "radius": 0})", "objects[0].components[1].radius"},
      {R"({"type": "SphereCollider", "radius": -0.5})", "objects[0].components[1].radius"},
      {R"({"type": "CapsuleCollider", "height": 0})", "objects[0].components[1].height"},
      {R"({"type": "CapsuleCollider", "direction": 3})", "objects[0].components[1].direction"},
      {R"({"type": "CharacterController", "radius": -1})", "objects[0].components[1].radius"},
      {R"({"type": "CharacterController", "stepOffset": -0.1})", "objects[0].components[1].stepOffset"},
  };
  for (const Case& c : cases) {
    Json scene = Json::parse(R"({"name": "bad", "objects": [{"name": "Thing", "components": [{"type": "BoxCollider"}]}]})");
    // Appended behind a valid BoxCollider, so the bad component has index 1, as in the expected
    // paths, and the load has a good component to discard too.
    scene["objects"][0]["components"].push_back(Json::parse(c.component));
    try {
      SceneManager::LoadSceneJson(scene, "scenes/bad");
      // A non-fatal failure, so the remaining cases still run when one is accepted.
      ADD_FAILURE() << "accepted " << c.component;
    } catch (const LoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("scenes/bad"), std::string::npos) << what;
      EXPECT_NE(what.find(c.path), std::string::npos) << what;
    }
    // Nothing of the refused scene exists.
    EXPECT_EQ(GameObject::Find("Thing"), nullptr) << c.component;
    // The valid first collider must be gone as well, not just the refused one.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty()) << c.component;
  }
}

TEST_F(ColliderSceneTest, InstantiateCopiesShapeAndEnabledFlag) {
  GameObject* original = GameObject::Create("Crate");
  auto* box = original->AddComponent<BoxCollider>();
  box->SetSize({3, 1, 1});
  box->isTrigger = true;
  // Disabled before copying, so the copy has to take over a flag that differs from a fresh
  // collider's.
  box->SetEnabled(false);
  GameObject* copy = Instantiate(*original, Vector3(10, 0, 0), Quaternion(1, 0, 0, 0));
  auto* copied = copy->GetComponent<BoxCollider>();
  EXPECT_EQ(copied->size(), Vector3(3, 1, 1));
  EXPECT_TRUE(copied->isTrigger);
  EXPECT_FALSE(copied->enabled());
  copied->SetEnabled(true);
  // The copy is 3 wide about x = 10 and ends at 11.5, so a probe at 11.4 meets it. A box 1 wide
  // would end at 10.5 and be missed. The original stays disabled and far away.
  const auto found = Physics::OverlapSphere({11.4f, 0, 0}, 0.05f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], copied);
}

}  // namespace

/*
 * Compares scales, boxes and directions with values worked out by hand. The pop animation reads
 * the object's scale when it is called, so each call depends on what the previous one left behind.
 * Of the two GetBounds overloads, the one with a margin takes in colliders, while the one given an
 * object takes in meshes and answers relative to that object.
 */
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ScriptableObject.h"
#include "game/core/Extentions.h"
#include "game/core/display/Billboard.h"
#include "game/core/display/PopIt.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace game {
namespace {

class DisplayTest : public camp::test::EngineTest {};

TEST_F(DisplayTest, PopItGrowsToTheScaleAtTheCallAndShrinksThenHides) {
  GameObject* go = GameObject::Create("Badge");
  go->transform().SetLocalScale(Vector3(2));
  auto* pop = go->AddComponent<PopIt>();
  pop->DisappearInstantly(false);
  EXPECT_TRUE(go->activeSelf());
  Frames(31);  // 0.5 s and one more frame for the completion
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(go->transform().localScale(), Vector3(0));

  pop->AppearInstantly(false);  // the end scale is the scale at the call: zero
  EXPECT_TRUE(go->activeSelf());
  Frames(70);
  EXPECT_EQ(go->transform().localScale(), Vector3(0));

  // The scale was left at zero and has to be set by hand, or the next call would aim at zero
  // again. At 60 frames a second, 61 frames are one second and one frame more.
  go->transform().SetLocalScale(Vector3(1));
  pop->AppearInstantly(false);
  Frames(61);
  EXPECT_NEAR(go->transform().localScale().x, 1.0f, 1e-4f);
  pop->DisappearInstantly(true);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(DisplayTest, WorldBoundsStartAtTheMeanAndEncloseCollidersAndTheExpansion) {
  GameObject* tree = GameObject::Create("Tree");
  GameObject* trunk = GameObject::Create("Trunk");
  trunk->transform().SetParent(&tree->transform());
  trunk->transform().SetLocalPosition({4, 0, 0});
  trunk->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  const Bounds b = Extentions::GetBounds(tree->transform(), 1.0f);
  EXPECT_NEAR(b.min().x, 1.5f, 1e-5f);  // from the mean of the two positions (x = 2), grown by 0.5 a side
  // The collider spans 3 to 5 in x and -1 to 1 in y, so the expansion gives 5.5 here and a height
  // of 2 + 1 = 3 below.
  EXPECT_NEAR(b.max().x, 5.5f, 1e-5f);
  EXPECT_NEAR(b.size().y, 3.0f, 1e-5f);
}

TEST_F(DisplayTest, LocalBoundsCarryTwoMeshCornersIntoTheRootsSpace) {
  GameObject* root = GameObject::Create("Root");
  root->transform().SetPosition({10, 0, 0});
  GameObject* part = GameObject::Create("Part");
  part->transform().SetParent(&root->transform());
  part->transform().SetLocalPosition({0, 1, 0});
  auto* mesh = ScriptableObject::CreateInstance<Mesh>();
  mesh->size = {2, 2, 2};
  part->AddComponent<MeshFilter>()->sharedMesh = mesh;
  const Bounds b = Extentions::GetBounds(*root);
  EXPECT_NEAR(b.min().y, 0.0f, 1e-5f);
  EXPECT_NEAR(b.max().y, 2.0f, 1e-5f);
  // In the world the part spans 9 to 11 in x; -1 shows that the root's offset of 10 is taken out.
  EXPECT_NEAR(b.min().x, -1.0f, 1e-5f);
}

TEST_F(DisplayTest, BillboardFacesTheWayTheCameraLooks) {
  GameObject* cam = GameObject::Create("Cam");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->transform().SetEulerAngles({30, 45, 0});
  GameObject* label = GameObject::Create("Label");
  label->AddComponent<Billboard>();
  Frames(1);
  // The label takes over the camera's direction instead of turning towards its position.
  EXPECT_LT(glm::distance(label->transform().forward(), cam->transform().forward()), 1e-4f);
}

}  // namespace
}  // namespace game

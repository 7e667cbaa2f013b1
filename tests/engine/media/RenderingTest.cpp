/*
 * Checks what game code can read from the rendering components without drawing: materials, bounds,
 * the main camera and screen projection. Renderers share material assets until material() or
 * materials() is read, which puts copies in their place. Bounds and projection are checked against
 * values worked out by hand from the transforms.
 */
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Screen.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/ScriptableObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class RenderingTest : public camp::test::EngineTest {
 protected:
  static Material* MakeMaterial(const char* name, Color c) {
    auto* m = ScriptableObject::CreateInstance<Material>();
    m->name = name;
    m->color = c;
    // A texture and a scale other than 1, so that a copy which lost them would be noticed.
    m->mainTexture = "Wood";
    m->mainTextureScale = {2, 2};
    return m;
  }
};

TEST_F(RenderingTest, ReadingMaterialGivesTheRendererItsOwnCopyOnce) {
  Material* wood = MakeMaterial("Wood", {0.5f, 0.4f, 0.3f, 1});
  Material* leaf = MakeMaterial("Leaf", {0, 1, 0, 1});
  GameObject* tree = GameObject::Create("Tree");
  auto* r = tree->AddComponent<MeshRenderer>();
  r->SetSharedMaterials({wood, leaf});
  auto* other = GameObject::Create("Tree2")->AddComponent<MeshRenderer>();
  other->SetSharedMaterial(wood);

  // Reading material() copies the first slot and puts the copy in that slot. The other renderer,
  // which holds the same asset, keeps the original.
  Material* mine = r->material();
  ASSERT_NE(mine, wood);
  EXPECT_EQ(mine->name, "Wood (Instance)");
  EXPECT_EQ(mine->GetTexture(Material::kBaseMap), "Wood");
  EXPECT_EQ(mine->GetTextureScale(Material::kBaseMap), Vector2(2, 2));
  EXPECT_EQ(r->material(), mine);  // made once
  mine->SetColor(Material::kBaseColor, {1, 0, 0, 1});
  EXPECT_EQ(wood->color, (Color{0.5f, 0.4f, 0.3f, 1}));  // the shared asset is untouched
  EXPECT_EQ(other->sharedMaterial(), wood);

  // Slot 0 already holds a copy and is returned as it is, not copied again; Leaf in slot 1 gets
  // its copy now.
  const std::vector<Material*> all = r->materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], mine);
  EXPECT_EQ(all[1]->name, "Leaf (Instance)");
  EXPECT_EQ(r->sharedMaterials(), all);  // the copies are now what it draws

  r->SetSharedMaterials({leaf});  // swapping materials in and out keeps assets shared
  EXPECT_EQ(r->sharedMaterial(), leaf);
}

TEST_F(RenderingTest, MaterialsAndMeshesAreDataAssets) {
  AssetDatabase::AddInline("data/Wood", ParseJson(R"({"type": "Material", "color": [1, 0.5, 0, 1],
      "mainTexture": "bark", "mainTextureOffset": [0.5, 0]})", "wood"));
  AssetDatabase::AddInline("data/Crate", ParseJson(R"({"type": "Mesh", "size": [1, 2, 3]})", "crate"));
  auto* wood = dynamic_cast<Material*>(AssetDatabase::LoadAsset("data/Wood"));
  ASSERT_NE(wood, nullptr);
  // The JSON gives no name, so it comes from the last part of the asset path.
  EXPECT_EQ(wood->name, "Wood");
  EXPECT_EQ(wood->GetColor(Material::kBaseColor), (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(wood->GetTextureOffset(Material::kBaseMap), Vector2(0.5f, 0));
  auto* crate = dynamic_cast<Mesh*>(AssetDatabase::LoadAsset("data/Crate"));
  ASSERT_NE(crate, nullptr);
  // Extents are half the size: (1, 2, 3) gives (0.5, 1, 1.5).
  EXPECT_EQ(crate->bounds().extents, Vector3(0.5f, 1, 1.5f));

  // Adding the text does not check its fields. The load does, and its error names the field that
  // Material does not know.
  AssetDatabase::AddInline("data/Bad", ParseJson(R"({"type": "Material", "colour": [1, 1, 1, 1]})", "bad"));
  try {
    AssetDatabase::LoadAsset("data/Bad");
    FAIL() << "an unknown field must be refused";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos) << e.what();
  }
}

TEST_F(RenderingTest, UnknownMaterialPropertyIsALoggedError) {
  Material* m = MakeMaterial("Wall", {1, 1, 1, 1});
  camp::test::LogCapture log;
  // An unknown property reads as transparent black and the call returns normally.
  EXPECT_EQ(m->GetColor("_Tint"), (Color{0, 0, 0, 0}));
  m->SetTexture("_BumpMap", "x");
  EXPECT_EQ(m->mainTexture, "Wood");
  // One entry for the failed read and one for the failed write.
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].first, LogLevel::Error);
  EXPECT_TRUE(log.Contains("doesn't have a color property '_Tint'"));
}

TEST_F(RenderingTest, BoundsAreTheMeshBoundsCarriedToWorldSpace) {
  auto* mesh = ScriptableObject::CreateInstance<Mesh>();
  mesh->center = {0, 1, 0};
  mesh->size = {2, 2, 4};
  GameObject* go = GameObject::Create("Crate");
  go->transform().SetPosition({10, 0, 0});
  go->transform().SetLocalScale({2, 2, 2});
  go->transform().SetEulerAngles({0, 90, 0});  // +z turns to +x
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  // The local box has centre (0, 1, 0) and extents (1, 1, 2). Scale 2 makes them (0, 2, 0) and (2,
  // 2, 4), the quarter turn about y swaps x and z to give extents (4, 2, 2), and the position
  // moves the centre to (10, 2, 0).
  const Bounds b = r->bounds();
  EXPECT_NEAR(b.center.x, 10, 1e-4);
  EXPECT_NEAR(b.center.y, 2, 1e-4);
  EXPECT_NEAR(b.extents.x, 4, 1e-4);  // the mesh's long z side now lies along x
  EXPECT_NEAR(b.extents.y, 2, 1e-4);
  EXPECT_NEAR(b.extents.z, 2, 1e-4);

  auto* skinned = GameObject::Create("Snake")->AddComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(skinned->bounds().extents, Vector3(0));  // no mesh: an empty box at the object
  // This renderer holds its mesh itself and needs no MeshFilter. At scale 1 the half depth is 4 /
  // 2 = 2.
  skinned->sharedMesh = mesh;
  EXPECT_NEAR(skinned->bounds().extents.z, 2, 1e-5);
}

TEST_F(RenderingTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Enabled and created first, so it would be picked if the tag were not looked at.
  auto* untagged = GameObject::Create("Minimap")->AddComponent<Camera>();
  GameObject* a = GameObject::Create("CamA");
  a->tag = "MainCamera";
  auto* camA = a->AddComponent<Camera>();
  GameObject* b = GameObject::Create("CamB");
  b->tag = "MainCamera";
  auto* camB = b->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camA);
  camA->SetEnabled(false);
  EXPECT_EQ(Camera::main(), camB);
  // An inactive object takes its camera out just as disabling the component did for CamA, and the
  // untagged camera does not step in.
  b->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

TEST_F(RenderingTest, WorldToScreenPointProjectsOntoTheConfiguredScreen) {
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->transform().SetPosition({0, 10, -10});
  cam->transform().SetEulerAngles({45, 0, 0});  // looking down and forward
  // The square root of 200, about 14.14, is the distance from (0, 10, -10) to the world origin.
  // The 45 degree tilt points the camera there, so the target is the origin and must land in the
  // middle of a 1080 x 1920 screen.
  const float d = std::sqrt(200.0f);
  const Vector3 target = cam->transform().position() + cam->transform().forward() * d;
  Vector3 s = cam->WorldToScreenPoint(target);
  EXPECT_NEAR(s.x, 540, 1e-2);
  EXPECT_NEAR(s.y, 960, 1e-2);
  EXPECT_NEAR(s.z, d, 1e-3);

  // A point on the top edge of the 60° view, and on the right edge (aspect 1080 / 1920).
  const float half = std::tan(30 * math::kDeg2Rad) * d;
  // Half the view's height at that distance is tan(30°) * 14.14 = 8.16. The upper edge maps to y =
  // 1920, so screen y grows upwards.
  s = cam->WorldToScreenPoint(target + cam->transform().up() * half);
  EXPECT_NEAR(s.y, 1920, 1e-1);
  // Half the width is 8.16 * 1080 / 1920 = 4.59, which maps to the right edge.
  s = cam->WorldToScreenPoint(target + cam->transform().right() * (half * 1080 / 1920));
  EXPECT_NEAR(s.x, 1080, 1e-1);
  // A point behind the camera is told by its negative z, so callers must look at z before they use
  // x and y.
  EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward()).z, 0);

  // The existing camera follows the new size at once: the centre moves to x = 1920 / 2 = 960.
  Screen::SetResolution(1920, 1080);
  s = cam->WorldToScreenPoint(target);
  EXPECT_NEAR(s.x, 960, 1e-2);
  // Here z is the distance in front of the camera in world units. The point is off centre, so the
  // way there and back also tests the new aspect ratio.
  const Vector3 back = cam->ScreenToWorldPoint({1700, 200, 7});
  const Vector3 again = cam->WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 1700, 1e-2);
  EXPECT_NEAR(again.y, 200, 1e-2);
  EXPECT_NEAR(again.z, 7, 1e-4);
}

}  // namespace

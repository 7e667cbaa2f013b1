// The window's parts that need no display: mesh names, generated icons, the touch joystick, the
// frame clock's clamp and what the draw list gathers from a scene.
#include <gtest/gtest.h>

#include "app/window/Icons.h"
#include "app/window/Primitives.h"
#include "app/window/SceneDrawList.h"
#include "app/window/TouchJoystick.h"
#include "app/window/WindowSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/ScriptableObject.h"
#include "support/EngineFixture.h"

namespace {

using app::window::Primitive;
using engine::Vector2;
using engine::Vector3;

// Matching ignores case ("sphere", "QUAD") and finds the shape's word inside a longer name
// ("CoinCylinder", "Ground Plane"). A name with no shape in it, the empty one included, still
// gives a Cube but reports itself as not known.
TEST(Primitives, MeshNamesPickTheirShape) {
  struct Case {
    const char* name;
    Primitive expected;
    bool known;
  } cases[] = {{"Cube", Primitive::Cube, true},          {"sphere", Primitive::Sphere, true},
               {"CoinCylinder", Primitive::Cylinder, true}, {"Ground Plane", Primitive::Plane, true},
               {"Capsule", Primitive::Capsule, true},    {"QUAD", Primitive::Quad, true},
               {"Tree", Primitive::Cube, false},         {"", Primitive::Cube, false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
    // fails the check below.
    bool known = !c.known;
    EXPECT_EQ(app::window::PrimitiveForMesh(c.name, &known), c.expected) << c.name;
    EXPECT_EQ(known, c.known) << c.name;
  }
}

TEST(Primitives, EveryShapeIsWholeTrianglesWithUnitNormals) {
  for (int i = 0; i < app::window::kPrimitiveCount; ++i) {
    const auto vertices = app::window::BuildPrimitive(static_cast<Primitive>(i));
    // An empty list would pass both checks below, as 0 % 3 is 0 and the loop would have nothing to
    // visit, so it stops the test here.
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(vertices.size() % 3, 0u);
    for (const auto& v : vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << app::window::PrimitiveName(static_cast<Primitive>(i));
  }
}

// A progress ring is a white rim with a clear middle, whatever the case of the name; it tints to
// the image's colour, so it has none of its own.
TEST(Icons, RingSpriteIsAClearRingToTint) {
  for (const char* name : {"Ring", "resources/Sprites/ring"}) {
    const app::window::IconImage ring = app::window::MakeSpriteIcon(name);
    auto at = [&ring](float x, float y) {  // -1..1, y up
      // Maps -1..1 to a pixel and flips y, because row 0 is the top of the icon. In an icon 101
      // wide and high, (0.5, 0) is column 1.5 / 2 * 100 = 75 and row 50.
      const int px = static_cast<int>((x + 1) / 2 * (ring.width - 1)), py = static_cast<int>((1 - y) / 2 * (ring.height - 1));
      // Four bytes a pixel, row after row; the returned pointer is at red, so [3] is alpha.
      return &ring.rgba[(static_cast<std::size_t>(py) * ring.width + px) * 4];
    };
    EXPECT_EQ(at(0, 0)[3], 0) << name << ": the middle is not clear";
    EXPECT_EQ(at(0.82f, 0)[3], 255) << name << ": no rim";
    EXPECT_EQ(at(0.82f, 0)[0], 255) << name;
    EXPECT_EQ(at(0.82f, 0)[2], 255) << name;
    EXPECT_EQ(at(0.99f, 0.99f)[3], 0) << name << ": the corners are not clear";
  }
}

// The new-item rewards have pictures of their own: their top-left corner is clear, where the
// rounded tile every unknown name gets is solid.
TEST(Icons, RewardItemsHaveTheirOwnPictures) {
  auto alphaAt = [](const app::window::IconImage& icon, float x, float y) {  // -1..1, y up
    const int px = static_cast<int>((x + 1) / 2 * (icon.width - 1)), py = static_cast<int>((1 - y) / 2 * (icon.height - 1));
    return icon.rgba[(static_cast<std::size_t>(py) * icon.width + px) * 4 + 3];
  };
  // Proves first that the fallback tile is solid at this very point. Without that, a clear pixel
  // there would not tell a picture of its own from the tile.
  ASSERT_EQ(alphaAt(app::window::MakeSpriteIcon("Unknown"), -0.7f, 0.7f), 255);
  for (const char* name : {"Lantern", "Canoe"}) {
    const app::window::IconImage icon = app::window::MakeSpriteIcon(name);
    EXPECT_EQ(alphaAt(icon, -0.7f, 0.7f), 0) << name << " is drawn as the fallback tile";
    // A wholly empty icon would pass the corner check too, so something must also be drawn near
    // the middle.
    EXPECT_EQ(alphaAt(icon, 0, -0.25f), 255) << name << " has nothing in its middle";
  }
}

TEST(TouchJoystick, DragIsTheOffsetOverTheRadiusWithADeadZone) {
  app::window::TouchJoystick j;
  j.SetWindowSize(500, 1000);  // radius 50
  ASSERT_FLOAT_EQ(j.radius(), 50);
  j.Press({100, 100});
  // The stick is (pointer - press point) / radius, with pointer y growing upwards here: (100, 50)
  // gives (50 - 100) / 50 = -1. The last case is off by (2, 1), about 2.2 / 50 = 0.045 of the
  // radius, which the dead zone turns into exactly zero.
  struct Case {
    Vector2 pointer, stick;
  } cases[] = {{{125, 100}, {0.5f, 0}},  // half the radius to the right
               {{100, 50}, {0, -1}},     // a full radius down
               {{300, 100}, {1, 0}},     // beyond the radius: held at the ring
               {{102, 101}, {0, 0}}};    // inside the dead zone
  for (const Case& c : cases) {
    j.Drag(c.pointer);
    EXPECT_NEAR(j.Stick().x, c.stick.x, 1e-5f);
    EXPECT_NEAR(j.Stick().y, c.stick.y, 1e-5f);
  }
  // The last case left the thumb in the dead zone, so it is dragged out again. The offset of 200
  // is cut to the radius of 50, which puts the thumb at 100 + 50 = 150.
  j.Drag({300, 100});
  EXPECT_FLOAT_EQ(j.thumb().x, 150);  // drawn on the ring
  j.Release();
  EXPECT_FALSE(j.active());
  EXPECT_EQ(j.Stick(), Vector2(0));
}

TEST(TouchJoystick, KeysSteerWhileNoDragIsOnAndDiagonalsAreUnitLength) {
  app::window::TouchJoystick j;
  // Both axes at 1 would have length 1.41, so a diagonal must be scaled to about 0.71 on each axis
  // to be no faster than a straight walk.
  j.SetKeys(1, 1);
  EXPECT_NEAR(glm::length(j.Stick()), 1.0f, 1e-5f);
  EXPECT_GT(j.Stick().x, 0);
  // The keys are still held, but a press that has not moved yet has no offset, so zero here shows
  // that the drag replaces the keys and is not added to them.
  j.Press({10, 10});
  EXPECT_EQ(j.Stick(), Vector2(0));  // the drag wins
}

TEST(FrameClock, RealElapsedTimeIsClampedToATenth) {
  // Long stalls are cut to 0.1, and negative time becomes 0. NaN needs its own case because each
  // ordered comparison with it is false, so a clamp can let it through.
  struct Case {
    double elapsed, expected;
  } cases[] = {{0.016, 0.016}, {0.1, 0.1}, {2.5, 0.1}, {-1, 0}, {std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(app::window::FrameSeconds(c.elapsed), c.expected) << c.elapsed;
}

// Builds small scenes for SceneDrawList to gather. A mesh here is only a name, from which the draw
// list picks the primitive, and the camera stays at its default transform, so the tests can use z
// as the distance from it.
class DrawListTest : public camp::test::EngineTest {
 protected:
  engine::Material* MakeMaterial(engine::Color c) {
    auto* m = engine::ScriptableObject::CreateInstance<engine::Material>();
    m->color = c;
    return m;
  }
  engine::Mesh* MakeMesh(const char* name) {
    auto* m = engine::ScriptableObject::CreateInstance<engine::Mesh>();
    m->name = name;
    return m;
  }
  // Returns the object so that a test can switch it, or its renderer, off afterwards.
  engine::GameObject* Renderer(const char* name, engine::Mesh* mesh, engine::Material* mat, Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
    return go;
  }
  void Camera() {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
  }
};

// Seven renderers are made and five are drawn: "a" and "c" share the cube batch, "b" is the sphere
// batch, and the two glass cubes form one transparent batch.
TEST_F(DrawListTest, OpaqueBatchesByPrimitiveAndTransparentBackToFront) {
  Camera();
  engine::Mesh* cube = MakeMesh("Cube");
  engine::Mesh* sphere = MakeMesh("Sphere");
  engine::Material* red = MakeMaterial({1, 0, 0, 1});
  // Differs from red only in its colour, so the alpha of 0.5 is what moves it to the transparent
  // list.
  engine::Material* glass = MakeMaterial({0, 0, 1, 0.5f});
  Renderer("a", cube, red, {0, 0, 5});
  Renderer("b", sphere, red, {0, 0, 5});
  Renderer("c", cube, red, {1, 0, 5});
  Renderer("near glass", cube, glass, {0, 0, 3});
  Renderer("far glass", cube, glass, {0, 0, 9});
  // The two ways to leave a renderer out: the whole object is inactive, or only its component is
  // disabled.
  Renderer("hidden", cube, red, {0, 0, 4})->SetActive(false);
  Renderer("disabled", cube, red, {0, 0, 4})->GetComponent<engine::MeshRenderer>()->SetEnabled(false);

  app::window::SceneDrawList list;
  list.Gather(0.5f);
  ASSERT_TRUE(list.camera().valid);
  ASSERT_EQ(list.opaque().size(), 2u);  // one instanced draw per primitive
  EXPECT_EQ(list.opaque()[0].primitive, Primitive::Cube);
  EXPECT_EQ(list.opaque()[0].count, 2u);
  EXPECT_EQ(list.opaque()[1].count, 1u);
  ASSERT_EQ(list.transparent().size(), 1u);
  const auto& t = list.transparent()[0];
  ASSERT_EQ(t.count, 2u);
  // A batch is a range of instances starting at `first`, and model[3] is the matrix's translation.
  // The near cube was created first, so finding z = 9 ahead of 3 shows real sorting; blending
  // needs the farther surface drawn before the nearer one.
  EXPECT_FLOAT_EQ(list.instances()[t.first].model[3].z, 9);  // the far one first
  EXPECT_FLOAT_EQ(list.instances()[t.first + 1].model[3].z, 3);
  EXPECT_EQ(list.drawnCount(), 5u);
}

TEST_F(DrawListTest, CharactersCastBlobShadowsAndNoCameraDrawsNothing) {
  engine::GameObject* hero = engine::GameObject::Create("Hero");
  hero->transform().SetPosition({2, 1, 3});
  hero->AddComponent<engine::CharacterController>()->SetRadius(0.5f);
  app::window::SceneDrawList list;
  list.Gather(1);
  EXPECT_FALSE(list.camera().valid);
  EXPECT_TRUE(list.shadows().empty());
  Camera();
  // The same list gathers again with a camera in the scene, so only that can have brought the
  // shadow.
  list.Gather(1);
  ASSERT_EQ(list.shadows().size(), 1u);
  EXPECT_NEAR(list.shadows()[0].model[3].x, 2, 1e-5f);
  // With no rotation model[0].x is the scale along x: 1.5 for a radius of 0.5, whose diameter is
  // 1.
  EXPECT_NEAR(list.shadows()[0].model[0].x, 1.5f, 1e-5f);  // a little wider than the character
}

}  // namespace

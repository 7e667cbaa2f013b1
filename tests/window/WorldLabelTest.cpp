// World-space labels (badges, storage counters, request bubbles): where the camera puts them, the
// depth they are tested at against the world, and, in a real window, that a wall in front of one
// hides it while the ground it stands on does not; and light text readable on light ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/window/SceneDrawList.h"
#include "app/window/UiLayout.h"
#include "app/window/WindowSession.h"
#include "engine/core/GameObject.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "window/NeedsDisplay.h"

namespace {

using app::window::CameraView;
using engine::Vector3;

// The camp's follow framing: 10 above and 10 behind the origin, looking 40° down.
engine::Camera* FollowCamera() {
  engine::GameObject* go = engine::GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  go->transform().SetPosition({0, 10, -10});
  go->transform().SetEulerAngles({40, 0, 0});
  return go->AddComponent<engine::Camera>();
}

// The depth OpenGL gives a world point seen through `view`.
float DepthOf(const CameraView& view, Vector3 p) {
  const glm::vec4 clip = view.viewProjection * glm::vec4(p, 1);
  return clip.z / clip.w;
}

class WorldLabelTest : public camp::test::EngineTest {};

TEST_F(WorldLabelTest, AnchorsOutsideWhatTheCameraSeesHaveNoPlace) {
  engine::Camera* camera = FollowCamera();
  camera->farClipPlane = 300;
  const CameraView view = app::window::MakeCameraView(*camera, 0.5f);
  const Vector3 forward = view.forward;
  struct Case {
    const char* what;
    Vector3 point;
    bool placed;
  } cases[] = {
      {"the player's spot", {0, 0, 0}, true},
      {"behind the camera", view.position - forward * 5.0f, false},
      {"beside the camera, nearer than its near plane", view.position + forward * 0.1f, false},
      {"the battle area 200 away", view.position + forward * 200.0f, true},
      {"beyond the far plane", view.position + forward * 301.0f, false},
  };
  for (const Case& c : cases) {
    const auto anchor = app::window::ProjectWorldAnchor(view, c.point, 540, 960);
    EXPECT_EQ(anchor.has_value(), c.placed) << c.what;
  }
  // On the view's axis: the window's centre, at its distance.
  const auto centre = app::window::ProjectWorldAnchor(view, view.position + forward * 14.0f, 540, 960);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->pixel.x, 270, 1e-2f);
  EXPECT_NEAR(centre->pixel.y, 480, 1e-2f);
  EXPECT_NEAR(centre->distance, 14, 1e-4f);
  const auto twiceAsFar = app::window::ProjectWorldAnchor(view, view.position + forward * 28.0f, 540, 960);
  EXPECT_NEAR(twiceAsFar->pixelsPerUnit * 2, centre->pixelsPerUnit, 1e-3f);
}

TEST_F(WorldLabelTest, LabelDepthClearsTheGroundItStandsOnButNotAWallInFront) {
  const CameraView view = app::window::MakeCameraView(*FollowCamera(), 0.5f);
  // A badge of reach 1 (a 1.4 × 1.4 label) lying just over the ground at the origin.
  const Vector3 anchor(0, 0.1f, 0);
  const float distance = glm::dot(anchor - view.position, view.forward);
  const float reach = 1.0f;
  const float depth = app::window::WorldLabelDepth(view, distance, reach);
  EXPECT_LT(depth, DepthOf(view, anchor));
  // The ground seen under the label's lower edge (reach below the anchor on the screen) is
  // behind the label, so the ground does not cut it.
  const Vector3 belowOnScreen = anchor - view.up * reach;
  const Vector3 towardsCamera = belowOnScreen - view.position;
  const Vector3 groundThere = view.position + towardsCamera * (view.position.y / -towardsCamera.y);
  EXPECT_LT(depth, DepthOf(view, groundThere));
  // A wall two reaches in front of the anchor is in front of the label.
  EXPECT_GT(depth, DepthOf(view, anchor - view.forward * (2.0f * reach)));
  // Lifting never goes past the near plane, where the label would be clipped away.
  const float atNear = app::window::WorldLabelDepth(view, view.nearClip + 0.01f, 50);
  EXPECT_GT(atNear, -1.0f);
  EXPECT_LT(atNear, -0.99f);
}

TEST_F(WorldLabelTest, LayoutGivesAWorldCanvasItsLiftedDepthAndScreenItemsNone) {
  const CameraView view = app::window::MakeCameraView(*FollowCamera(), 0.5f);
  engine::GameObject* label = engine::GameObject::Create("Badge");
  label->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  label->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  engine::GameObject* icon = engine::GameObject::Create("Icon");
  icon->transform().SetParent(&label->transform(), false);
  icon->AddComponent<engine::Image>();  // 100 × 100 canvas units: 1 × 1 world units
  engine::GameObject* hud = engine::GameObject::Create("HUD");
  hud->AddComponent<engine::Canvas>();
  hud->AddComponent<engine::Image>();
  app::window::UiLayout layout;
  layout.Gather(540, 960, view);
  ASSERT_EQ(layout.items().size(), 2u);
  const app::window::UiItem& world = layout.items()[0];
  EXPECT_EQ(&world.graphic->gameObject(), icon);
  const float distance = glm::dot(-view.position, view.forward);
  EXPECT_NEAR(world.depth, app::window::WorldLabelDepth(view, distance, std::sqrt(0.5f)), 1e-4f);
  EXPECT_EQ(layout.items()[1].depth, app::window::kOverTheWorld);
}

// In a window (Xvfb on CI): the follow framing over a ground plane, a white label on the
// ground at the origin and, in one case, a grey wall between it and the camera.
class WorldLabelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!camp::test::HasDisplay()) return;
    engine::AssetDatabase::LoadProjectSettings();
    app::window::SessionOptions options;
    options.fixedFrames = true;
    options.sound = false;
    std::string error;
    session = app::window::WindowSession::Open(options, &error);
    ASSERT_TRUE(session) << error;
    engine::Runtime::BeginRun({1, 0});
    running = true;
    engine::Screen::SetResolution(session->window().width(), session->window().height());
  }
  void TearDown() override {
    if (running) engine::Runtime::EndRun();
  }
  engine::GameObject* Box(const char* name, const char* mesh, Vector3 at, Vector3 scale, engine::Color colour) {
    auto* m = engine::ScriptableObject::CreateInstance<engine::Mesh>();
    m->name = mesh;
    auto* material = engine::ScriptableObject::CreateInstance<engine::Material>();
    material->color = colour;
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = m;
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
  }
  // White pixels inside the label's rectangle.
  int LabelPixels() {
    const app::window::Pixels shot = session->Capture();
    const app::window::UiItem* item = nullptr;
    for (const auto& i : session->ui().items())
      if (&i.graphic->gameObject() == label) item = &i;
    if (!item) return -1;
    int n = 0;
    for (int y = static_cast<int>(item->rect.y) + 1; y < static_cast<int>(item->rect.y + item->rect.height) - 1; ++y)
      for (int x = static_cast<int>(item->rect.x) + 1; x < static_cast<int>(item->rect.x + item->rect.width) - 1; ++x) {
        const std::uint8_t* c = shot.At(x, shot.height - 1 - y);
        if (c[0] > 240 && c[1] > 240 && c[2] > 240) ++n;
      }
    return n;
  }
  void Label() {
    label = engine::GameObject::Create("Badge");
    label->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    label->AddComponent<engine::Image>();  // white, 100 × 100 canvas units
    label->transform().SetPosition({0, 0.1f, 0});
    label->transform().SetLocalScale({0.015f, 0.015f, 0.015f});
  }

  std::unique_ptr<app::window::WindowSession> session;
  engine::GameObject* label = nullptr;
  bool running = false;
};

TEST_F(WorldLabelWindowTest, ALabelOnTheGroundIsWholeAndAWallInFrontHidesIt) {
  FollowCamera();
  Box("Ground", "Plane", {0, 0, 0}, {4, 1, 4}, {0.3f, 0.6f, 0.3f, 1});
  Label();
  const int whole = LabelPixels();
  ASSERT_GT(whole, 0) << "the label is not laid out";
  // Whole: nearly every pixel of its rectangle (1.5 × 1.5 units, lying on the ground).
  const app::window::UiItem& item = session->ui().items().front();
  EXPECT_GT(whole, 0.9f * (item.rect.width - 2) * (item.rect.height - 2)) << item.rect.width << " x " << item.rect.height;

  engine::GameObject* wall = Box("Wall", "Cube", {0, 2.5f, -3}, {6, 5, 0.5f}, {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(LabelPixels(), 0) << "the label shows through the wall";
  wall->SetActive(false);
  EXPECT_EQ(LabelPixels(), whole);
}

// Light text keeps its outline on light ground: white letters on a white panel still show dark
// pixels (their shadow) inside the text's rectangle.
TEST_F(WorldLabelWindowTest, WhiteTextReadsOnAWhitePanel) {
  FollowCamera();
  engine::GameObject* hud = engine::GameObject::Create("HUD");
  hud->AddComponent<engine::Canvas>();
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  panel->transform().SetParent(&hud->transform(), false);
  panel->AddComponent<engine::Image>();
  panel->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 120});
  engine::GameObject* caption = engine::GameObject::Create("Caption");
  caption->transform().SetParent(&panel->transform(), false);
  auto* text = caption->AddComponent<engine::Text>();
  text->text = "120";
  text->fontSize = 60;
  caption->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 120});
  const app::window::Pixels shot = session->Capture();
  const app::window::UiItem* item = nullptr;
  for (const auto& i : session->ui().items())
    if (i.graphic == text) item = &i;
  ASSERT_NE(item, nullptr);
  int dark = 0;
  for (int y = static_cast<int>(item->rect.y); y < static_cast<int>(item->rect.y + item->rect.height); ++y)
    for (int x = static_cast<int>(item->rect.x); x < static_cast<int>(item->rect.x + item->rect.width); ++x) {
      const std::uint8_t* c = shot.At(x, shot.height - 1 - y);
      if (c[0] < 180 && c[1] < 180 && c[2] < 180) ++dark;
    }
  EXPECT_GT(dark, 50) << "the text is white on white";
}

}  // namespace

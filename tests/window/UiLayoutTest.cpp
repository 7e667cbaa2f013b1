// Where UI elements land on the window and which control a pointer is on.
#include <gtest/gtest.h>

#include "app/window/SceneDrawList.h"
#include "app/window/UiLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector2;

// Tests build a small UI, call Gather for a window size in pixels, then look at the resulting
// items. Sizes and positions given to elements are canvas units, which equal pixels only when the
// window is 1080 wide.
class UiLayoutTest : public camp::test::EngineTest {
 protected:
  // A 1080 × 1920 reference canvas matched on width.
  engine::GameObject* Canvas() {
    engine::GameObject* root = engine::GameObject::Create("HUD");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0;
    root->AddComponent<engine::GraphicRaycaster>();
    return root;
  }
  // Uses one point for both anchors and the pivot, so `size` is the element's whole size and `at`
  // the offset of its matching corner from the parent's. With anchor {1, 1}, a negative offset
  // moves it inwards. The RectTransform is fetched after adding the Image because nothing else
  // here adds one.
  engine::GameObject* Element(engine::GameObject* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    go->AddComponent<engine::Image>();
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return go;
  }
  // Gives null when the last Gather produced no item for the object. The pointer refers into the
  // layout's own list, so look the item up again after another Gather.
  const app::window::UiItem* Item(const engine::GameObject* go) const {
    for (const auto& item : layout.items())
      if (&item.graphic->gameObject() == go) return &item;
    return nullptr;
  }
  app::window::UiLayout layout;
  app::window::CameraView noCamera;
};

TEST_F(UiLayoutTest, CornerAnchorsFollowTheWindowsShapeAtTheScalersScale) {
  engine::GameObject* hud = Canvas();
  engine::GameObject* topRight = Element(hud, "TopRight", {1, 1}, {100, 50}, {-10, -20});
  // A window twice as wide for its height as the reference: scale 540 / 1080 = 0.5.
  layout.Gather(540, 480, noCamera);
  const app::window::UiItem* item = Item(topRight);
  ASSERT_NE(item, nullptr);
  EXPECT_FLOAT_EQ(item->pixelScale, 0.5f);
  // The 10 and 20 unit insets become 5 and 10 pixels at scale 0.5. The top edge is near 480, so y
  // grows upwards from the bottom of the window.
  EXPECT_FLOAT_EQ(item->rect.x + item->rect.width, 540 - 5);
  EXPECT_FLOAT_EQ(item->rect.y + item->rect.height, 480 - 10);
  EXPECT_FLOAT_EQ(item->rect.width, 50);
}

TEST_F(UiLayoutTest, SliderFillIsDrawnUpToTheValue) {
  engine::GameObject* hud = Canvas();
  engine::GameObject* bar = Element(hud, "Bar", {0, 0}, {400, 40}, {0, 0});
  engine::GameObject* fill = Element(bar, "Fill", {0, 0}, {0, 0}, {0, 0});
  auto* rt = fill->GetComponent<engine::RectTransform>();
  // Element pinned both anchors to the same corner; moving the maximum to the opposite one, with a
  // zero size delta, stretches the fill over its whole parent before the slider limits it.
  rt->SetAnchorMax({1, 1});
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillRect = rt;
  slider->SetValue(0.25f);
  layout.Gather(1080, 1920, noCamera);
  ASSERT_NE(Item(fill), nullptr);
  // The window equals the reference, so the scale is 1 and the width is 0.25 × 400 = 100 pixels.
  EXPECT_FLOAT_EQ(Item(fill)->rect.width, 100);
  EXPECT_LT(Item(fill)->fillAmount, 0) << "a plain fill is squeezed, not filled";
}

// A gauge whose fill is a filled picture (the new-item reward) reveals the picture up to the value
// instead of squeezing it into a sliver; the picture behind it is drawn whole.
TEST_F(UiLayoutTest, SliderWithAFilledFillImageFillsItUpToTheValueAtItsWholeSize) {
  engine::GameObject* hud = Canvas();
  engine::GameObject* gauge = Element(hud, "Gauge", {0, 0}, {300, 300}, {0, 0});
  engine::GameObject* back = Element(gauge, "Background", {0, 0}, {300, 300}, {0, 0});
  engine::GameObject* fill = Element(gauge, "Fill", {0, 0}, {0, 0}, {0, 0});
  auto* rt = fill->GetComponent<engine::RectTransform>();
  rt->SetAnchorMax({1, 1});
  fill->GetComponent<engine::Image>()->type = engine::ImageType::Filled;
  auto* slider = gauge->AddComponent<engine::Slider>();
  slider->fillRect = rt;
  // The previous test gets a quarter from 0.25 with the default range, so the maximum is raised
  // before 50 is set; 50 of 200 is again a quarter.
  slider->SetMaxValue(200);
  slider->SetValue(50);
  layout.Gather(1080, 1920, noCamera);
  ASSERT_NE(Item(fill), nullptr);
  EXPECT_FLOAT_EQ(Item(fill)->rect.width, 300);
  EXPECT_FLOAT_EQ(Item(fill)->rect.height, 300);
  EXPECT_FLOAT_EQ(Item(fill)->fillAmount, 0.25f);
  // A negative fillAmount marks an item that is drawn whole, which tells it apart from a filled
  // picture at 0.
  EXPECT_LT(Item(back)->fillAmount, 0) << "only the slider's fill follows its value";
}

// Both buttons start at the bottom left corner and Front is the later sibling, so it lies on top.
// {50, 50} is inside both, {200, 200} only inside Back.
TEST_F(UiLayoutTest, PointerFindsTheTopmostButtonUnlessAGroupBlocksRaycasts) {
  engine::GameObject* hud = Canvas();
  engine::GameObject* back = Element(hud, "Back", {0, 0}, {300, 300}, {0, 0});
  back->AddComponent<engine::Button>();
  engine::GameObject* front = Element(hud, "Front", {0, 0}, {100, 100}, {0, 0});
  front->AddComponent<engine::Button>();
  layout.Gather(1080, 1920, noCamera);
  ASSERT_NE(layout.SelectableAt({50, 50}), nullptr);
  EXPECT_EQ(&layout.SelectableAt({50, 50})->gameObject(), front);
  EXPECT_EQ(&layout.SelectableAt({200, 200})->gameObject(), back);
  EXPECT_EQ(layout.SelectableAt({500, 500}), nullptr);  // outside every button: the joystick's

  // The group lets the pointer through Front to the button beneath. Each change to the scene is
  // followed by a new Gather before the layout is asked again.
  front->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  layout.Gather(1080, 1920, noCamera);
  EXPECT_EQ(&layout.SelectableAt({50, 50})->gameObject(), back);
  // Destroyed immediately because no frame runs before the next Gather, so a destruction put off
  // to the end of the frame would come too late.
  engine::World::DestroyImmediate(hud->GetComponent<engine::GraphicRaycaster>());
  layout.Gather(1080, 1920, noCamera);
  EXPECT_EQ(layout.SelectableAt({50, 50}), nullptr);  // a canvas without a raycaster takes no pointer
}

TEST_F(UiLayoutTest, WorldCanvasSitsAtItsProjectedPositionAndHidesBehindTheCamera) {
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>()->fieldOfView = 90;
  engine::GameObject* bubble = engine::GameObject::Create("Bubble");
  bubble->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  bubble->AddComponent<engine::Image>();
  bubble->GetComponent<engine::RectTransform>()->SetSizeDelta({1, 1});
  bubble->transform().SetPosition({0, 0, 10});
  // The aspect of 1 has to agree with the square 800 × 800 window passed to Gather.
  app::window::CameraView view = app::window::MakeCameraView(*cam->GetComponent<engine::Camera>(), 1.0f);
  layout.Gather(800, 800, view);
  const app::window::UiItem* item = Item(bubble);
  ASSERT_NE(item, nullptr);
  // The bubble lies straight ahead of the camera, so its centre falls on the middle of the window,
  // 800 / 2.
  EXPECT_NEAR(item->rect.x + item->rect.width / 2, 400, 1e-3f);
  // fov 90: the half height at distance 10 is 10 units over 400 pixels, so 1 unit is 40 pixels.
  EXPECT_NEAR(item->rect.width, 40, 1e-3f);
  // The same distance behind the camera, with the view unchanged. Dividing by a negative depth
  // would still give a position on the window, so the item must be left out altogether.
  bubble->transform().SetPosition({0, 0, -10});
  layout.Gather(800, 800, view);
  EXPECT_EQ(Item(bubble), nullptr);
}

}  // namespace

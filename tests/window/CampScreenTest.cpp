// What the camp level shows on a portrait window, laid out without a display: no stray text over
// the play area at the start, the fade covering the window, and the result panels over the HUD
// with their button where it is drawn; solid boxes drawn as big as they stand; the victory panel
// with its title and the new item's picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/CampSceneTest.h"
#include "app/Address.h"
#include "app/window/SceneDrawList.h"
#include "app/window/UiLayout.h"
#include "app/window/WindowSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameController.h"
#include "game/shop/CustomerHouse.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

class CampScreenTest : public ::testing::Test, protected camp::test::CampSceneTest {
 protected:
  void SetUp() override {
    StartRun("camp-screen", nullptr, {1, 0});
    engine::Screen::SetResolution(kWidth, kHeight);
    LoadCamp();
  }
  void TearDown() override { EndRun(); }
  void Layout() {
    _draw.Gather(static_cast<float>(kWidth) / kHeight);
    layout.Gather(kWidth, kHeight, _draw.camera());
  }
  const app::window::UiItem* Item(const char* path) const {
    const engine::GameObject* go = app::FindObject(path);
    for (const auto& item : layout.items())
      if (&item.graphic->gameObject() == go) return &item;
    return nullptr;
  }
  static bool IsUnder(const app::window::UiItem& item, const char* root) {
    const engine::Transform* t = &item.graphic->transform();
    while (t->parent()) t = t->parent();
    return t->gameObject().name == root;
  }

  app::window::UiLayout layout;

 private:
  app::window::SceneDrawList _draw;
};

TEST_F(CampScreenTest, AtTheStartNoHudTextStandsOverThePlayArea) {
  Layout();
  const app::window::PixelRect middle{kWidth * 0.25f, kHeight * 0.2f, kWidth * 0.5f, kHeight * 0.6f};
  for (const auto& item : layout.items()) {
    const auto* text = dynamic_cast<const engine::Text*>(item.graphic);
    if (!text || text->text.empty() || item.depth != app::window::kOverTheWorld) continue;
    const engine::Vector2 centre(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2);
    EXPECT_FALSE(middle.Contains(centre)) << app::window::ObjectPath(text->gameObject()) << " shows '" << text->text << "'";
  }
}

TEST_F(CampScreenTest, TheFadeCoversTheWindow) {
  Layout();
  const app::window::UiItem* fade = Item("LevelManager/Fade");
  ASSERT_NE(fade, nullptr);
  EXPECT_LE(fade->rect.x, 0);
  EXPECT_LE(fade->rect.y, 0);
  EXPECT_GE(fade->rect.x + fade->rect.width, kWidth);
  EXPECT_GE(fade->rect.y + fade->rect.height, kHeight);
}

TEST_F(CampScreenTest, ResultPanelsAreDrawnOverTheHudAndTheirButtonTakesTheTapWhereItIs) {
  for (const char* panel : {"VictoryPanel", "DefeatPanel"}) {
    engine::GameObject* root = app::FindObject(panel);
    root->GetComponent<engine::Canvas>()->SetEnabled(true);
    engine::GameObject* button = app::FindObject((std::string(panel) + "/Continue").c_str());
    button->SetActive(true);
    Layout();
    // Every item of the panel after every item of the HUD.
    std::size_t lastHud = 0, firstPanel = layout.items().size();
    for (std::size_t i = 0; i < layout.items().size(); ++i) {
      if (IsUnder(layout.items()[i], "HUD")) lastHud = i;
      if (IsUnder(layout.items()[i], panel)) firstPanel = std::min(firstPanel, i);
    }
    EXPECT_GT(firstPanel, lastHud) << panel;
    const app::window::UiItem* drawn = Item((std::string(panel) + "/Continue").c_str());
    ASSERT_NE(drawn, nullptr) << panel;
    EXPECT_GT(drawn->rect.width, kWidth * 0.2f) << panel << "'s button is too small to tap";
    EXPECT_GE(drawn->rect.y, 0) << panel;
    const engine::Vector2 centre(drawn->rect.x + drawn->rect.width / 2, drawn->rect.y + drawn->rect.height / 2);
    const engine::Selectable* tapped = layout.SelectableAt(centre);
    EXPECT_EQ(tapped ? &tapped->gameObject() : nullptr, button) << panel;
    root->GetComponent<engine::Canvas>()->SetEnabled(false);
  }
}

// A drawn cube with a solid box collider on the same object is the box a player bumps into: a
// collider sized apart from the transform draws a unit cube where a roof or wall stands.
TEST_F(CampScreenTest, SolidDrawnBoxesAreDrawnAtTheirCollidersSize) {
  int boxes = 0;
  for (engine::GameObject* go : engine::World::Objects()) {
    if (!go) continue;
    const auto* filter = go->GetComponent<engine::MeshFilter>();
    const auto* box = go->GetComponent<engine::BoxCollider>();
    if (!filter || !box || box->isTrigger || !go->GetComponent<engine::MeshRenderer>() || !filter->sharedMesh.Get()) continue;
    if (filter->sharedMesh.Get()->name.find("Cube") == std::string::npos) continue;
    ++boxes;
    EXPECT_EQ(box->size(), engine::Vector3(1)) << app::window::ObjectPath(*go);
    EXPECT_EQ(box->center(), engine::Vector3(0)) << app::window::ObjectPath(*go);
  }
  EXPECT_GT(boxes, 0);
}

// A customer house is a solid box the player bumps into: it is drawn as that box (both levels).
TEST_F(CampScreenTest, EveryCustomerHouseIsDrawnAsTheBoxItStandsAs) {
  int houses = 0;
  for (engine::GameObject* go : engine::World::Objects()) {
    if (!go || !go->GetComponent<game::CustomerHouse>()) continue;
    ++houses;
    const auto* box = go->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << app::window::ObjectPath(*go);
    const auto* drawn = go->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(drawn, nullptr) << app::window::ObjectPath(*go) << " is an invisible wall";
    const auto* filter = drawn->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh.Get()) << app::window::ObjectPath(*go);
    EXPECT_NE(filter->sharedMesh.Get()->name.find("Cube"), std::string::npos) << app::window::ObjectPath(*go);
    // The unit cube scaled by its transform, as the window draws it.
    const engine::Transform& t = drawn->transform();
    const engine::Bounds solid = box->bounds();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(t.position()[axis], solid.center[axis], 1e-4f) << app::window::ObjectPath(*go) << " axis " << axis;
      EXPECT_NEAR(t.lossyScale()[axis] / 2, solid.extents[axis], 1e-4f) << app::window::ObjectPath(*go) << " axis " << axis;
    }
  }
  EXPECT_EQ(houses, 6) << "three houses a level";
}

// The victory screen names what happened, and its new-item gauge shows the item's picture: dark
// behind, in colour up to the progress the win brought.
TEST_F(CampScreenTest, TheVictoryPanelShowsATitleAndTheItemsPictureFilledToItsProgress) {
  auto* controller = engine::World::FindObjectOfType<game::GameController>();
  ASSERT_NE(controller, nullptr);
  controller->Result(true);
  engine::Runtime::StepSeconds(3);
  Layout();
  const app::window::UiItem* title = Item("VictoryPanel/Leaf/Title");
  ASSERT_NE(title, nullptr) << "the victory panel has no title";
  EXPECT_FALSE(dynamic_cast<const engine::Text*>(title->graphic)->text.empty());
  EXPECT_GT(title->color.w, 0.99f);
  for (const char* layer : {"VictoryPanel/ItemGauge/Background", "VictoryPanel/ItemGauge/Fill"}) {
    const app::window::UiItem* drawn = Item(layer);
    ASSERT_NE(drawn, nullptr) << layer;
    const auto* image = dynamic_cast<const engine::Image*>(drawn->graphic);
    ASSERT_NE(image, nullptr) << layer;
    EXPECT_EQ(image->spriteName(), "Lantern") << layer;
    EXPECT_NEAR(drawn->rect.width, drawn->rect.height, 1) << layer << ": the picture is squeezed";
  }
  EXPECT_FLOAT_EQ(Item("VictoryPanel/ItemGauge/Fill")->fillAmount, 0.5f);  // the first win: 50 of 100
}

}  // namespace

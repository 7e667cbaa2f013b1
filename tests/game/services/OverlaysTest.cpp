/*
 * Checks three small display helpers: the frame time and clock text, the outline of a box
 * collider, and the animator that plays a sprite sheet on an image. Each test builds its own
 * object and steps frames of 1/60 s, so times and shown frames can be given exactly. The animator
 * tests also point the asset database at a local folder for their duration and put the old root
 * back afterwards.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/ScriptableObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/DebugBoxCollider.h"
#include "game/services/GraphManager.h"
#include "game/services/ImageAnimator.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class OverlaysTest : public camp::test::EngineTest {};

TEST_F(OverlaysTest, FrameAndClockLines) {
  struct Case {
    float deltaTime;
    const char* line;
  };
  // The rate is one over the frame time, so 0.1 s gives 10 fps. A zero frame time must give 0 fps
  // instead of a division by zero.
  for (const Case& c : {Case{1.0f / 60, "16.7 ms\n(60 fps)"}, Case{0.1f, "100.0 ms\n(10 fps)"}, Case{0, "0.0 ms\n(0 fps)"}})
    EXPECT_EQ(GraphManager::FrameLine(c.deltaTime), c.line);
  EXPECT_EQ(GraphManager::ClockLine(0), "00 : 00");
  // Part seconds are cut off, not rounded: 59.9 stays at 59 and does not turn the minute.
  EXPECT_EQ(GraphManager::ClockLine(59.9f), "00 : 59");
  EXPECT_EQ(GraphManager::ClockLine(3725), "02 : 05");  // 62 minutes wrap to 2
}

TEST_F(OverlaysTest, GraphConvergesOnTheFrameTimeAndItsClockStopsWithTheGame) {
  GameObject* go = GameObject::Create("Graph");
  auto* text = go->AddComponent<Text>();
  go->AddComponent<GraphManager>()->uiText = text;
  Frames(600);
  EXPECT_NEAR(GraphManager::SmoothedFrameTime(), 1.0f / 60, 1e-5f);
  // The text "16.7 ms" takes seven characters, so the first line break is at index 7. Searching
  // from 10 skips it and finds the break after the fps line.
  EXPECT_EQ(text->text.substr(0, text->text.find('\n', 10)), "16.7 ms\n(60 fps)");
  // The clock is the last seven characters, and 600 frames at 1/60 s make 10 seconds.
  EXPECT_EQ(text->text.substr(text->text.size() - 7), "00 : 10");

  // Scaled time stops, so the clock must stay at 10 seconds, while the frame time is still
  // measured and must not sink towards zero.
  Time::SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(text->text.substr(text->text.size() - 7), "00 : 10");
  EXPECT_NEAR(GraphManager::SmoothedFrameTime(), 1.0f / 60, 1e-5f);
}

TEST_F(OverlaysTest, GraphWithoutTextLogsOnce) {
  camp::test::LogCapture log;
  GameObject::Create("Graph")->AddComponent<GraphManager>();
  Frames(5);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(OverlaysTest, BoxOutlineTakesTheCollidersCentreAndTheObjectsScale) {
  GameObject* go = GameObject::Create("Crate");
  go->transform().SetPosition({1, 2, 3});
  go->transform().SetLocalScale({2, 1, 3});
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize({1, 4, 2});
  box->SetCenter({0, 1, 0});
  auto* debug = go->AddComponent<DebugBoxCollider>();
  DebugBoxCollider::WireBoxShape shape;
  EXPECT_FALSE(debug->WireBox(&shape));
  // The outline has no collider to draw until Reset picks up the one on the same object, so it is
  // called by hand here. The size is then multiplied axis by axis: (1, 4, 2) by (2, 1, 3) gives
  // (2, 4, 6).
  debug->Reset();
  ASSERT_TRUE(debug->WireBox(&shape));
  EXPECT_EQ(shape.position, Vector3(1, 2, 3));
  EXPECT_EQ(shape.center, Vector3(0, 1, 0));
  EXPECT_EQ(shape.size, Vector3(2, 4, 6));
  EXPECT_EQ(shape.color.a, 255);
  EXPECT_EQ(shape.color.r, 0);
}

// Runs against the small resources folder beside this file (a sheet "Fire" of 8 frames).
class ImageAnimatorTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    // The root is shared by the whole process, so the old one is kept before the change and
    // restored in TearDown. Otherwise later tests would look for their assets in this folder.
    _savedRoot = AssetDatabase::root();
    AssetDatabase::SetRoot((std::filesystem::path(__FILE__).parent_path() / "data").string());
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    AssetDatabase::SetRoot(_savedRoot);
  }
  static ImageAnimator* Make(std::vector<std::string> sheets, bool withImage = true) {
    GameObject* go = GameObject::Create("Flames");
    // Built inactive and switched on last, so that the animator starts with its image and sheets
    // already in place.
    go->SetActive(false);
    if (withImage) go->AddComponent<Image>();
    auto* anim = go->AddComponent<ImageAnimator>();
    for (const std::string& name : sheets) {
      auto* sheet = ScriptableObject::CreateInstance<Sprite>();
      sheet->name = name;
      anim->mainTex.emplace_back(sheet);
    }
    go->SetActive(true);
    return anim;
  }

 private:
  std::string _savedRoot;
};

TEST_F(ImageAnimatorTest, ShowsOneFramePerRenderedFrameCyclingThroughTheSheet) {
  ImageAnimator* anim = Make({"Fire"});
  ASSERT_EQ(anim->Frames().size(), 8u);
  Image* image = anim->GetComponent<Image>();
  std::vector<std::string> shown;
  // Ten frames over a sheet of eight go past the end: the ninth shows f0 again and the tenth f1.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    shown.push_back(image->spriteName());
  }
  EXPECT_THAT(shown, ::testing::ElementsAre("f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f0", "f1"));
}

TEST_F(ImageAnimatorTest, WithoutFramesOrImageItLogsOnceAndPlaysNothing) {
  for (auto [sheets, withImage] : {std::pair{std::vector<std::string>{"Missing"}, true},
                                   std::pair{std::vector<std::string>{}, true}, std::pair{std::vector<std::string>{"Fire"}, false}}) {
    // A new capture for each case, so that each must log exactly one error of its own over five
    // frames.
    camp::test::LogCapture log;
    ImageAnimator* anim = Make(sheets, withImage);
    Frames(5);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(anim->NextIndex(), 0);
    Destroy(&anim->gameObject());
    // Lets the destroyed object go before the next case builds its own.
    Frames(1);
  }
}

}  // namespace
}  // namespace game

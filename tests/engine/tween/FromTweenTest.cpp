// "From" tweens (the start value is written at the call), the world-space jump and the settable
// default ease.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

class FromTweenTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Debug::SetSink([this](LogLevel level, std::string_view msg) {
      if (level == LogLevel::Warning) warnings.emplace_back(msg);
    });
  }
  void TearDown() override {
    EngineTest::TearDown();
    Debug::SetSink(nullptr);
  }
  static Transform& NewTransform() { return GameObject::Create("T")->transform(); }
  std::vector<std::string> warnings;
};

// One "from" tween per shortcut: made with a delay, its start value must show at once, survive
// someone else writing the value during the delay, and lead to the end value.
struct FromCase {
  const char* name;
  std::function<Tween()> make;        // 1 s, linear, 0.5 s delay: start 2, end 6
  std::function<float()> read;        // the tweened value
  std::function<void(float)> meddle;  // writes the value from outside
};

TEST_F(FromTweenTest, EveryShortcutShowsItsStartAtTheCallAndRunsFromIt) {
  Transform& mover = NewTransform();
  Transform& child = NewTransform();
  child.SetParent(&NewTransform());
  child.parent()->SetPosition({10, 0, 0});
  Transform& scaled = NewTransform();
  auto* image = GameObject::Create("Image")->AddComponent<Image>();
  auto* ring = GameObject::Create("Ring")->AddComponent<Image>();
  auto* slider = GameObject::Create("Slider")->AddComponent<Slider>();
  slider->SetMaxValue(10);
  int sliderEvents = 0;
  slider->onValueChanged.AddListener([&](float) { ++sliderEvents; });
  const std::vector<FromCase> cases{
      {"move", [&] { return Tweens::Move(&mover, Vector3(6, 0, 0), 1).From(Vector3(2, 0, 0)); },
       [&] { return mover.position().x; }, [&](float v) { mover.SetPosition({v, 0, 0}); }},
      {"local move", [&] { return Tweens::LocalMove(&child, Vector3(6, 0, 0), 1).From(Vector3(2, 0, 0)); },
       [&] { return child.localPosition().x; }, [&](float v) { child.SetLocalPosition({v, 0, 0}); }},
      {"one-axis move", [&] { return Tweens::MoveZ(&mover, 6, 1).From(2.0f); }, [&] { return mover.position().z; },
       [&](float v) { mover.SetPosition({mover.position().x, 0, v}); }},
      {"uniform scale", [&] { return Tweens::Scale(&scaled, 6, 1).From(2.0f); }, [&] { return scaled.localScale().y; },
       [&](float v) { scaled.SetLocalScale(Vector3(v)); }},
      {"fade", [&] { return GraphicTweens::Fade(image, 0.6f, 1).From(0.2f); }, [&] { return image->color.a * 10; },
       [&](float v) { image->color.a = v / 10; }},
      {"fill", [&] { return GraphicTweens::Fill(ring, 0.6f, 1).From(0.2f); }, [&] { return ring->fillAmount() * 10; },
       [&](float v) { ring->SetFillAmount(v / 10); }},
      {"slider value", [&] { return GraphicTweens::SliderValue(slider, 6, 1).From(2.0f); }, [&] { return slider->value(); },
       [&](float v) { slider->SetValue(v); }},
  };
  std::vector<Tween> tweens;
  for (const FromCase& c : cases) {
    tweens.push_back(c.make().SetDelay(0.5f).SetEase(Ease::Linear));
    EXPECT_NEAR(c.read(), 2, 1e-5f) << c.name << ": the start value is written in the call";
  }
  EXPECT_EQ(sliderEvents, 1);  // the slider's own event hears the start value
  Frames(15);
  for (const FromCase& c : cases) c.meddle(4);  // during the delay: a "from" tween does not read this
  Frames(45);                                     // 0.5 s into the tween
  for (const FromCase& c : cases) EXPECT_NEAR(c.read(), 4, 1e-4f) << c.name;
  Frames(30);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(cases[i].read(), 6, 1e-5f) << cases[i].name;
    EXPECT_FALSE(tweens[i].IsActive()) << cases[i].name;
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(FromTweenTest, InASequenceTheStartShowsBeforeTheItemsTurn) {
  // A pick-up popup: rises from local zero while growing from nothing, after a pause.
  Transform& popup = NewTransform();
  popup.SetLocalPosition({5, 5, 5});
  Sequence s = Tweens::CreateSequence()
                   .AppendInterval(0.5f)
                   .Append(Tweens::LocalMove(&popup, Vector3(0, 1, 0), 0.5f).From(Vector3(0)).SetEase(Ease::Linear))
                   .Join(Tweens::Scale(&popup, 1, 0.5f).From(0.0f).SetEase(Ease::Linear));
  EXPECT_EQ(popup.localScale(), Vector3(0));
  EXPECT_EQ(popup.localPosition(), Vector3(0));
  Frames(29);
  EXPECT_EQ(popup.localScale(), Vector3(0));  // still waiting for its turn, and unseen
  Frames(16);
  EXPECT_NEAR(popup.localScale().x, 0.5f, 1e-4f);
  EXPECT_NEAR(popup.localPosition().y, 0.5f, 1e-4f);
  Frames(15);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(popup.localScale(), Vector3(1));
}

TEST_F(FromTweenTest, SpeedBasedFromTweensMeasureFromTheGivenStart) {
  Transform& t = NewTransform();
  t.SetPosition({100, 0, 0});
  Tween move = Tweens::Move(&t, Vector3(4, 0, 0), 2).From(Vector3(0)).SetSpeedBased().SetEase(Ease::Linear);
  Frames(60);  // 1 s at 2 units per second
  EXPECT_NEAR(t.position().x, 2, 1e-4f);
  Frames(60);
  EXPECT_FALSE(move.IsActive());
}

TEST_F(FromTweenTest, FromIsRefusedOnStartedTweensAndOnKindsWithoutThatStart) {
  Transform& t = NewTransform();
  Tween started = Tweens::Move(&t, Vector3(4, 0, 0), 1);
  Frames(1);
  const Vector3 at = t.position();
  started.From(Vector3(-10, 0, 0));
  EXPECT_EQ(t.position(), at);
  Transform& spun = NewTransform();
  Tweens::LocalRotate(&spun, Vector3(0, 90, 0), 1).From(Vector3(0, 45, 0));
  Tweens::Move(&spun, Vector3(1), 1).From(3.0f);  // a move needs a point, not a number
  EXPECT_EQ(spun.localRotation(), Quaternion(1, 0, 0, 0));
  EXPECT_EQ(spun.position(), Vector3(0));
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_THAT(warnings[0], HasSubstr("already started"));
  Tween().From(1.0f);  // an inactive handle stays a no-op
  EXPECT_EQ(warnings.size(), 3u);
}

TEST_F(FromTweenTest, WorldJumpArcsAlongWorldUpToTheWorldPointUnderAnyParent) {
  // The parent is turned on its side, scaled and moved: a local jump would arc sideways and land
  // elsewhere; the world jump lands on the world point and arcs straight up.
  Transform& parent = NewTransform();
  parent.SetPosition({3, 1, 0});
  parent.SetEulerAngles({0, 0, 90});
  parent.SetLocalScale(Vector3(2));
  Transform& item = NewTransform();
  item.SetParent(&parent, false);
  const Vector3 start = item.position();
  const Vector3 end(6, 0, 2);
  Tween jump = Tweens::Jump(&item, end, 4, 1, 0.5f).SetEase(Ease::Linear);
  Frames(15);  // top of the arc
  const Vector3 mid = glm::mix(start, end, 0.5f) + Vector3(0, 4, 0);
  EXPECT_NEAR(glm::length(item.position() - mid), 0, 1e-4f);
  parent.SetPosition({0, 0, 0});  // the parent moves mid-jump: the item still lands on the point
  Frames(15);
  EXPECT_FALSE(jump.IsActive());
  EXPECT_NEAR(glm::length(item.position() - end), 0, 1e-4f);
}

TEST_F(FromTweenTest, WorldJumpsFromAGivenStartAndWithSeveralHops) {
  Transform& t = NewTransform();
  Tweens::Jump(&t, Vector3(4, 0, 0), 1, 2, 1).From(Vector3(0, 2, 0)).SetEase(Ease::Linear);
  EXPECT_EQ(t.position(), Vector3(0, 2, 0));
  Frames(15);  // top of the first hop: a quarter of the way, one unit above the line
  EXPECT_NEAR(t.position().x, 1, 1e-4f);
  EXPECT_NEAR(t.position().y, 1.5f + 1, 1e-4f);
  Frames(15);  // between hops: on the line
  EXPECT_NEAR(t.position().y, 1, 1e-4f);
  EXPECT_EQ(Tweens::Jump(nullptr, Vector3(0), 1, 1, 1).IsActive(), false);
}

TEST_F(FromTweenTest, TheDefaultEaseIsSettableAndEachRunStartsWithTheProjects) {
  float value = 0;
  auto make = [&] { return Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1); };
  EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
  Tweens::SetDefaultEase(Ease::Linear);
  make();
  Frames(15);
  EXPECT_NEAR(value, 0.25f, 1e-5f);
  float other = 0;
  Tweens::SetDefaultEase(Ease::InQuad);
  Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear);  // its own ease wins
  Frames(30);
  EXPECT_NEAR(other, 0.5f, 1e-5f);

  Runtime::EndRun();
  ProjectSettings::Current().defaultEase = "InOutSine";
  Runtime::BeginRun();
  EXPECT_EQ(Tweens::DefaultEase(), Ease::InOutSine);
  Runtime::EndRun();
  ProjectSettings::Current().defaultEase = "OutQuad";
  Runtime::BeginRun();
  EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
}

}  // namespace

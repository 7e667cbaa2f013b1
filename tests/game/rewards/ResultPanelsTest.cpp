// The result panels: everything hidden before the first frame, the timeline's moments for each
// element (the button inactive until its turn), the crown's landing glow, the endless sun-shine,
// and trumpet routines shorter and longer than the timeline.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "game/rewards/DefeatPanel.h"
#include "game/rewards/VictoryPanel.h"
#include "support/EngineFixture.h"
#include "support/Numbered.h"

using namespace engine;

namespace game {
namespace {

// Shows the victory and defeat panels and samples which of their elements are active at moments
// around each expected change. Make builds a panel with plain child objects, all active, and
// activates the panel last, so the hidden state seen afterwards is the panel's own doing.
// ShowPanel then starts the timeline, and RunTo steps frames up to a time counted from just before
// that call. Checks on both sides of a moment pin it to a few hundredths of a second.
class ResultPanelsTest : public camp::test::EngineTest {
 protected:
  template <class Panel>
  Panel* Make(int trumpetCount) {
    GameObject* canvas = World::CreateObject("Panel");
    auto* panel = canvas->AddComponent<Panel>();
    // Each child is parented first and then activated, so it would be visible if the panel did not
    // hide it.
    auto child = [&](const char* name) {
      GameObject* go = World::CreateObject(name);
      go->transform().SetParent(&canvas->transform(), false);
      World::Activate(*go);
      return Ref<GameObject>(go);
    };
    panel->leaf = child("Leaf");
    panel->crown = child("Crown");
    panel->frame = child("Frame");
    panel->glow = child("Glow");
    panel->continueButton = child("Continue");
    // The two panels differ in one member, and `if constexpr` drops the branch naming a member the
    // other type lacks, which would not compile.
    if constexpr (std::is_same_v<Panel, VictoryPanel>)
      panel->sunShine = child("SunShine");
    else
      panel->background = child("Background");
    for (int i = 0; i < trumpetCount; ++i) panel->trumpets.push_back(child(camp::test::Numbered("Trumpet", i).c_str()));
    World::Activate(*canvas);
    Frames(1);
    return panel;
  }
  // Reads the object's own switch, so the result does not depend on whether its parents are
  // active.
  static bool On(const Ref<GameObject>& go) { return go->activeSelf(); }
  static void RunTo(double t) {
    while (!Time::Reached(t)) Runtime::Step();
  }
};

TEST_F(ResultPanelsTest, VictoryBuildsItsScreenOnTheTimeline) {
  auto* panel = Make<VictoryPanel>(3);
  for (const auto& e : {panel->sunShine, panel->leaf, panel->crown, panel->frame, panel->glow, panel->continueButton})
    EXPECT_FALSE(On(e));
  for (const auto& t : panel->trumpets) EXPECT_FALSE(On(t));

  const double start = Time::time();
  panel->ShowPanel();
  Frames(1);
  EXPECT_TRUE(On(panel->frame));
  EXPECT_GT(panel->frame->transform().localScale().x, 4.0f);  // shrinking from 5
  EXPECT_FALSE(On(panel->trumpets[0]));
  // The trumpets start at 0.5 s and follow each other by 0.05 s, so at 0.52 s the first is out and
  // the second, due at 0.55 s, is not.
  RunTo(start + 0.52);
  EXPECT_TRUE(On(panel->trumpets[0]));
  EXPECT_FALSE(On(panel->trumpets[1]));
  EXPECT_FALSE(On(panel->leaf));
  RunTo(start + 0.82);
  EXPECT_TRUE(On(panel->leaf));
  EXPECT_FALSE(On(panel->crown));
  RunTo(start + 1.12);
  EXPECT_TRUE(On(panel->crown));
  EXPECT_GT(panel->crown->transform().position().y, 100.0f);  // falling from 500 above
  EXPECT_FALSE(On(panel->glow));
  EXPECT_TRUE(On(panel->sunShine));
  // The crown has landed and lit its glow, but the button is due at 1.6 s. It must stay inactive
  // until then, so that it cannot be pressed early.
  RunTo(start + 1.58);
  EXPECT_FALSE(On(panel->continueButton));
  EXPECT_TRUE(On(panel->glow));
  EXPECT_NEAR(panel->crown->transform().position().y, 0.0f, 1e-3f);
  RunTo(start + 1.62);
  EXPECT_TRUE(On(panel->continueButton));
  EXPECT_NEAR(panel->frame->transform().localScale().x, 1.0f, 1e-4f);
  // The sun-shine keeps turning, one quarter every 2 s, without end.
  RunTo(start + 10);
  const float a = panel->sunShine->transform().localEulerAngles().z;
  RunTo(start + 11);
  // A quarter turn in 2 s makes about 45 degrees in this one second; the limit of 20 leaves a wide
  // margin while still failing if the turning has stopped.
  EXPECT_GT(std::abs(panel->sunShine->transform().localEulerAngles().z - a), 20.0f);
}

TEST_F(ResultPanelsTest, TrumpetsShorterOrLongerThanTheTimelineLeaveTheRestUnchanged) {
  // With no trumpets there is no routine to wait for, and the button must still come at 1.6 s.
  auto* none = Make<VictoryPanel>(0);
  const double start = Time::time();
  none->ShowPanel();
  RunTo(start + 1.62);
  EXPECT_TRUE(On(none->continueButton));

  // Thirty trumpets run past the end of the timeline. The button must not wait for them, and the
  // last must still appear after the button has.
  auto* many = Make<VictoryPanel>(30);
  const double again = Time::time();
  many->ShowPanel();
  RunTo(again + 1.62);
  EXPECT_TRUE(On(many->continueButton));
  EXPECT_FALSE(On(many->trumpets[29]));  // pops at 0.5 + 29 × 0.05 = 1.95 s
  RunTo(again + 1.97);
  EXPECT_TRUE(On(many->trumpets[29]));
}

TEST_F(ResultPanelsTest, DefeatWaitsTwoSecondsAndFinishesWithTheButtonAt3_9) {
  auto* panel = Make<DefeatPanel>(2);
  const double start = Time::time();
  panel->ShowPanel();
  // Nothing may show during the first two seconds. The background then opens the sequence, and the
  // frame follows at about 2.3 s.
  RunTo(start + 1.95);
  EXPECT_FALSE(On(panel->background));
  EXPECT_FALSE(On(panel->frame));
  RunTo(start + 2.02);
  EXPECT_TRUE(On(panel->background));
  EXPECT_FALSE(On(panel->frame));
  RunTo(start + 2.32);
  EXPECT_TRUE(On(panel->frame));
  // The trumpets come about 0.5 s after the frame, the same gap as on the victory panel.
  RunTo(start + 2.82);
  EXPECT_TRUE(On(panel->trumpets[0]));
  RunTo(start + 3.42);
  EXPECT_TRUE(On(panel->leaf));
  EXPECT_TRUE(On(panel->crown));
  // Taken just before and just after 3.9 s: the glow is already lit while the button is still off,
  // so the button closes the sequence here too.
  RunTo(start + 3.88);
  EXPECT_FALSE(On(panel->continueButton));
  EXPECT_TRUE(On(panel->glow));
  RunTo(start + 3.92);
  EXPECT_TRUE(On(panel->continueButton));
}

}  // namespace
}  // namespace game

// The player's harvesting half: the search and its nearest source, the tools of each kind of
// source, walking away, the look-at, strokes from the animation and strokes without a source.
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/packages/Joystick.h"
#include "game/core/AnimatorParams.h"
#include "game/resources/HarvestFixture.h"
#include "support/LogCapture.h"
#include "support/Numbered.h"

using namespace engine;

namespace game {
namespace {

class PlayerHarvestingTest : public camp::test::HarvestTest {
 protected:
  static bool Param(int id) { return Object("Player").GetComponent<Animator>()->GetBool(id); }
  static bool Shown(const char* tool) { return Object("Player").transform().Find(tool)->gameObject().activeSelf(); }
  static float Heading() { return Object("Player").transform().eulerAngles().y; }
  static int Count(ResourceType kind) { return Ledger().GetResourceCount(kind); }
};

TEST_F(PlayerHarvestingTest, TheNearerSourceDecidesTheToolAndSwitchingTurnsTheOtherToolOff) {
  struct Step {
    Vector3 tree, bush;
    bool harvest, cut, axe;
  };
  const Step steps[] = {
      {{2, 0, 0}, {0, 0, -1.5f}, false, true, false},  // the bush at 1.5 beats the tree at 2
      {{2, 0, 0}, {0, 0, -30}, true, false, true},      // bush to tree: scissors off
      {{0, 0, 30}, {0, 0, -1.5f}, false, true, false},  // tree to bush: axe and chopping off
  };
  for (const Step& s : steps) {
    Place("Tree", s.tree);
    Place("Bush", s.bush);
    Frames(2);
    EXPECT_EQ(Param(AnimatorParams::Harvest()), s.harvest);
    EXPECT_EQ(Param(AnimatorParams::Cut()), s.cut);
    EXPECT_EQ(Shown("Axe"), s.axe);
    if (!s.cut) {
      EXPECT_FALSE(Shown("Scissor"));
    }
  }
}

TEST_F(PlayerHarvestingTest, WalkingAwayPutsTheToolsAwayAtOnceAndNoLeftoverLookAtTurnsThePlayer) {
  Place("Tree", {3, 0, 0});  // east: the player starts turning towards heading 90
  Frames(2);
  ASSERT_TRUE(Param(AnimatorParams::Harvest()));
  ThePlayer().PlayScissorAnim();
  Joystick::Feed({0, 1});  // north
  Frames(1);
  EXPECT_FALSE(Param(AnimatorParams::Harvest()));
  EXPECT_FALSE(Param(AnimatorParams::Cut()));
  EXPECT_FALSE(Shown("Axe"));
  EXPECT_FALSE(Shown("Scissor"));
  Frames(2);  // a look-at of 0.3 s started while standing would still run now
  Place("Tree", {0, 0, 30});
  Joystick::Feed({0, 0});
  const float heading = Heading();
  Frames(30);
  EXPECT_NEAR(Heading(), heading, 1e-3f);
}

TEST_F(PlayerHarvestingTest, TheNearestOfMoreThan255SourcesIsFound) {
  for (int i = 0; i < 299; ++i) {
    const float a = static_cast<float>(i) * 0.021f;
    extra.push_back(Source(camp::test::Numbered("Far", i), "Wood", false, {4 * std::cos(a), 0, 4 * std::sin(a)}));
  }
  extra.push_back(Source("Near", "DurianFruit", true, {0, 0, -1.2f}));  // listed last
  Load(false);
  Frames(2);
  EXPECT_TRUE(Param(AnimatorParams::Cut()));
  EXPECT_FALSE(Param(AnimatorParams::Harvest()));
  ThePlayer().SpawnCollectible();
  EXPECT_EQ(Provider("Near").health, 2);
}

TEST_F(PlayerHarvestingTest, AStrokeWithoutASourceIsSkipped) {
  ThePlayer().SpawnCollectible();  // before any search
  Place("Tree", {2, 0, 0});
  Frames(2);
  World::Destroy(&Object("Tree"));
  Frames(1);
  ThePlayer().SpawnCollectible();  // its source is gone
  EXPECT_TRUE(World::FindObjectsOfType<Collectible>().empty());
}

TEST_F(PlayerHarvestingTest, AColliderOnTheSourceLayerWithoutASourceIsReportedOnceAndNotHarvested) {
  extra.push_back(ParseJson(R"({"name": "Rock", "layer": 9, "position": [1.5, 0, 0],
                                "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})", "rock.json"));
  camp::test::LogCapture log;
  Load(false);
  Frames(30);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(log.Contains("Rock"));
  EXPECT_FALSE(Param(AnimatorParams::Harvest()));
  EXPECT_FALSE(Param(AnimatorParams::Cut()));
}

TEST_F(PlayerHarvestingTest, StandingByATreeChopsItAndTheWoodFliesInAndIsCredited) {
  Place("Tree", {0, 0, 2});  // its spawn area lies between the tree and the player
  Seconds(0.3);
  EXPECT_TRUE(Param(AnimatorParams::Harvest()));
  EXPECT_EQ(Provider("Tree").health, 3);
  Seconds(0.3);  // the first stroke of the clip lands 0.4 s into it
  EXPECT_EQ(Provider("Tree").health, 2);
  Seconds(3);
  EXPECT_TRUE(Provider("Tree").IsInRecovery());
  EXPECT_EQ(Count(ResourceType::Wood), 6);
  EXPECT_EQ(Counter("Wood"), "6");
  EXPECT_FALSE(Param(AnimatorParams::Harvest()));  // out of reach while it grows back
}

}  // namespace
}  // namespace game

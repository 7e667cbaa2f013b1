/*
 * Plays a brewing station through purchases and simulated time, and checks what leaves the ledger,
 * what waits in the queue and what reaches the storage. A test first calls Build, which puts the
 * Lab objects into the scene and loads it, then sets holdings, buys through the slider and button,
 * and steps time. The static helpers look their objects up by path at each call, so they still
 * work after a reload or Restart. Until measures from the moment it is called, so the order of
 * waits within a test decides the times expected.
 */
#include <gmock/gmock.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/resources/Collectible.h"
#include "game/resources/LabFixture.h"
#include "game/resources/PotionTrigger.h"
#include "game/rewards/AlertManager.h"

using namespace engine;
using game::ResourceType;

namespace game {
namespace {

// "Lab/Station" (recipe 2 wood + 1 blueberry by default, 30 s a potion) delivering into
// "Lab/Potions" (room for 3 blue potions).
class PotionTriggerTest : public camp::test::LabTest {
 protected:
  // Skips LabTest::SetUp and with it the first scene load: each test picks its own recipe, save
  // mode and slider range through Build, and a save file has to be written before anything loads
  // it.
  void SetUp() override {
    EngineTest::SetUp();
    _trace = std::make_unique<camp::test::TraceCapture>();
    AddLabAssets();
  }

  // The recipe is pasted into the scene as JSON text, so it must be a complete array, and its
  // uiText refs must name objects under the panel. Calling Build again reloads everything, which
  // lets one test run several set-ups.
  void Build(const std::string& recipe = R"([{"resType": "Wood", "qty": 2, "uiText": {"ref": "Lab/Station/Panel/Wood"}},
                                              {"resType": "BlueBerry", "qty": 1, "uiText": {"ref": "Lab/Station/Panel/Berry"}}])",
             bool persistent = false, float sliderMin = 1, bool stationActive = true) {
    // Without this a second Build in the same test would leave two objects named Lab in the scene.
    extra.clear();
    extra.push_back(ParseJson(R"({"name": "Lab", "children": [
      {"name": "Station", "position": [-10, 0, 10], "active": )" + std::string(stationActive ? "true" : "false") + R"(,
       "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
         {"type": "PotionTrigger", "myPortionCockingData": {"fileName": "BlueStation", "pendingAmount": 0},
          "myStorage": {"ref": "Lab/Potions"}, "bowl": {"ref": "Lab/Station/Bowl"}, "requiredRes": )" + recipe + R"(,
          "fillImg": {"ref": "Lab/Station/Fill"}, "mainUi": {"ref": "Lab/Station/Panel"}, "beakerUi": {"ref": "Lab/Station/Beaker"},
          "slider": {"ref": "Lab/Station/Panel/Slider"}, "currentReqCountText": {"ref": "Lab/Station/Panel/Count"},
          "beakerFillTime": 30, "beakerFillSlider": {"ref": "Lab/Station/Beaker/Progress"},
          "pendingCountText": {"ref": "Lab/Station/Beaker/Pending"}}
       ],
       "children": [
         {"name": "Bowl", "position": [0, 1, 1]},
         {"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]},
         {"name": "Panel", "active": false, "children": [
           {"name": "Slider", "components": [{"type": "Slider", "minValue": )" + std::to_string(sliderMin) + R"(, "maxValue": 10,
                                                "wholeNumbers": true, "value": 1}]},
           {"name": "Count", "components": [{"type": "Text"}]},
           {"name": "Wood", "components": [{"type": "Text"}]},
           {"name": "Berry", "components": [{"type": "Text"}]},
           {"name": "Coins", "components": [{"type": "Text"}]}]},
         {"name": "Beaker", "active": false, "children": [
           {"name": "Progress", "components": [{"type": "Slider", "minValue": 0, "maxValue": 1}]},
           {"name": "Pending", "components": [{"type": "Text"}]}]}
       ]},
      {"name": "Potions", "position": [-20, 0, 10],
       "components": [{"type": "ResourceStorage", "myStorageData": {"fileName": "BlueStorage", "qty": 0},
                       "storageResourceType": "BluePotion", "maxCapacity": 3, "flexGrid": {"ref": "Lab/Potions/Grid"}}],
       "children": [{"name": "Grid", "components": [{"type": "GridLayout3D", "columns": 3, "rows": 1}]}]}
    ]})", "lab.json"));
    LoadLab(persistent);
    Frames(1);
  }

  // Paths start below Lab and must exist. Inactive parts are reached too, such as the closed panel
  // or a station that is switched off.
  static GameObject& Part(const std::string& path) { return Object("Lab").transform().Find(path)->gameObject(); }
  static PotionTrigger& Station() { return *Part("Station").GetComponent<PotionTrigger>(); }
  static ResourceStorage& Potions() { return *Part("Potions").GetComponent<ResourceStorage>(); }
  static Slider& Amount() { return *Part("Station/Panel/Slider").GetComponent<Slider>(); }
  static Text& TextOf(const std::string& path) { return *Part(path).GetComponent<Text>(); }
  static int Pending() { return Station().myPortionCockingData.pendingAmount; }
  static bool BeakerShown() { return Part("Station/Beaker").activeSelf(); }
  static int Alerts() { return AlertManager::Instance()->AlertCount(); }
  static void Buy(float amount) {
    Amount().SetValue(amount);
    Station().PressBuyButton();
  }
  /// Game time until the storage holds `count` potions (or `limit` seconds pass).
  static double Until(int count, double limit) {
    // The count is the total stored, not the number of new potions: Until(2, 40) with one already
    // there times only the second. Reaching the limit returns about the limit, which then fails
    // the caller's time check.
    const double start = Time::timeAsDouble();
    while (Potions().StoredCount() < count && Time::timeAsDouble() - start < limit) Frames(1);
    return Time::timeAsDouble() - start;
  }
};

// Three potions cost 3 × 2 = 6 wood and 3 × 1 = 3 berries, exactly what is held, so both end at
// zero.
TEST_F(PotionTriggerTest, APurchasePaysTheRecipeTimesTheAmountAndThrowsFivePassesIntoTheBowl) {
  Build();
  Holding(ResourceType::Wood, 6);
  Holding(ResourceType::BlueBerry, 3);
  Buy(3);
  EXPECT_EQ(Holding(ResourceType::Wood), 0);
  EXPECT_EQ(Holding(ResourceType::BlueBerry), 0);
  EXPECT_EQ(Pending(), 3);
  EXPECT_EQ(TextOf("Station/Beaker/Pending").text, "3");
  EXPECT_EQ(Amount().value(), 1);
  EXPECT_TRUE(BeakerShown());
  EXPECT_TRUE(Station().UnderProcess());
  Seconds(0.45);  // five passes at least 0.07 s apart; each jump takes 0.7 s
  // Five passes of two ingredients make ten items. All have left by 0.45 s and none has finished
  // its 0.7 s jump, so each one still exists.
  EXPECT_EQ(World::FindObjectsOfType<Collectible>().size(), 10u);
}

// A refused purchase must leave everything as it was, including the slider, which a successful one
// sets back to 1.
TEST_F(PotionTriggerTest, APurchaseThePlayerCannotAffordOrBelowOneBuysNothing) {
  struct Case {
    float sliderMin, amount;
    int alerts;
  };
  // 5 wood cannot pay 3 × 2; a slider reaching 0 or below would give free potions or pay back.
  for (const Case c : {Case{1, 3, 1}, Case{0, 0, 0}, Case{-3, -2, 0}}) {
    SCOPED_TRACE(c.amount);
    // Each case needs its own scene because the slider's minimum is part of it.
    Build(R"([{"resType": "Wood", "qty": 2, "uiText": {"ref": "Lab/Station/Panel/Wood"}},
              {"resType": "BlueBerry", "qty": 1, "uiText": {"ref": "Lab/Station/Panel/Berry"}}])", false, c.sliderMin);
    Holding(ResourceType::Wood, 5);
    Holding(ResourceType::BlueBerry, 3);
    Amount().SetValue(c.amount);
    Station().ChangeCountText();
    Station().PressBuyButton();
    Seconds(0.6);
    EXPECT_EQ(Holding(ResourceType::Wood), 5);
    // The berries alone would suffice in the first case (3 for 3), so this shows that no part of a
    // recipe is paid when another part is short.
    EXPECT_EQ(Holding(ResourceType::BlueBerry), 3);
    EXPECT_EQ(Pending(), 0);
    EXPECT_FALSE(Station().UnderProcess());
    EXPECT_EQ(Amount().value(), c.amount);
    // Only the unaffordable purchase raises an alert; amounts below one are refused silently.
    EXPECT_EQ(Alerts(), c.alerts);
  }
}

// For three potions, 5 wood against 6 is short, while 3 berries against 3 are enough: an exact
// match counts as green.
TEST_F(PotionTriggerTest, TheCostTextsAreRedWhenShortAndGreenWhenEnough) {
  Build();
  Holding(ResourceType::Wood, 5);
  Holding(ResourceType::BlueBerry, 3);
  Amount().SetValue(3);
  Station().ChangeCountText();
  EXPECT_EQ(TextOf("Station/Panel/Count").text, "3");
  EXPECT_EQ(TextOf("Station/Panel/Wood").text, "6");
  EXPECT_EQ(TextOf("Station/Panel/Wood").color, (Color{0.8f, 0, 0, 1}));
  EXPECT_EQ(TextOf("Station/Panel/Berry").color, (Color{0, 0.8f, 0, 1}));
}

// Two potions at 20 coins take 40 of the 50, and the rest is read from the wallet itself.
TEST_F(PotionTriggerTest, CoinsInARecipeArePaidThroughTheWallet) {
  Build(R"([{"resType": "Coin", "qty": 20, "uiText": {"ref": "Lab/Station/Panel/Coins"}}])");
  Holding(ResourceType::Coin, 50);
  Buy(2);
  EXPECT_EQ(Wallet().coins, 10);
  EXPECT_EQ(Pending(), 2);
}

TEST_F(PotionTriggerTest, QueuedPotionsLeaveEveryBrewingTimeAndTheBeakerHidesAfterTheLast) {
  Build();
  Holding(ResourceType::Wood, 20);
  Holding(ResourceType::BlueBerry, 20);
  Buy(3);
  EXPECT_NEAR(Until(1, 40), 30, 0.05);
  EXPECT_NEAR(Until(2, 40), 30, 0.05);
  // The potion being brewed still counts as pending: three bought less two delivered leaves one.
  EXPECT_EQ(Pending(), 1);
  Seconds(10);
  Buy(2);  // while the third brews: the queue grows and the running progress goes on
  EXPECT_EQ(Pending(), 3);
  // The third potion had already brewed for 10 s when the purchase came, so 20 s remain. A
  // restarted brew would need 30.
  EXPECT_NEAR(Until(3, 40), 20, 0.05);
  EXPECT_TRUE(BeakerShown());
  // The storage now holds its three, so the fourth and fifth need more room or they would never be
  // delivered.
  Potions().maxCapacity = 10;
  EXPECT_NEAR(Until(5, 70), 60, 0.3);
  // Outlasts the 0.5 s in which the beaker closes.
  Seconds(0.6);
  EXPECT_FALSE(BeakerShown());
  EXPECT_FALSE(Station().UnderProcess());
}

TEST_F(PotionTriggerTest, AFullStorageHoldsTheFinishedPotionUntilAPlaceFrees) {
  Build();
  Holding(ResourceType::Wood, 20);
  Holding(ResourceType::BlueBerry, 20);
  // No room from the start, so the potion is finished after 30 s but cannot leave during the 40 s
  // wait.
  Potions().maxCapacity = 0;
  Buy(1);
  Seconds(40);
  EXPECT_EQ(Potions().StoredCount(), 0);
  // The queue shrinks on delivery, not when the brewing time ends.
  EXPECT_EQ(Pending(), 1);
  EXPECT_TRUE(Station().UnderProcess());
  Potions().maxCapacity = 1;
  // A held potion asks for room every 0.2 s, so it may take that long plus one frame of 1/60 s
  // after a place frees.
  EXPECT_LE(Until(1, 1), 0.2 + 1.0 / 60 + 1e-6);  // the next ask, to the frame
  EXPECT_EQ(Pending(), 0);
}

TEST_F(PotionTriggerTest, APurchaseWhileTheBeakerShrinksAwayStillBrews) {
  Build();
  Holding(ResourceType::Wood, 20);
  Holding(ResourceType::BlueBerry, 20);
  Buy(1);
  Until(1, 40);
  Seconds(0.2);  // the beaker closes over 0.5 s
  ASSERT_TRUE(BeakerShown());
  Buy(1);
  EXPECT_TRUE(Station().UnderProcess());
  // Runs past the moment the interrupted closing would have ended; the beaker must not be hidden
  // by it.
  Seconds(1);
  EXPECT_TRUE(BeakerShown());
  // One of the 30 s has passed since the purchase.
  EXPECT_NEAR(Until(2, 40), 29, 0.1);
}

TEST_F(PotionTriggerTest, AStationSwitchedOffWhenItsPotionFinishesDeliversItWhenBackOn) {
  Build();
  Holding(ResourceType::Wood, 20);
  Holding(ResourceType::BlueBerry, 20);
  Buy(2);
  // Stops just short of the 30 s, so that the brew runs out within the second the station is off.
  Seconds(29.9);
  Part("Station").SetActive(false);
  Seconds(1);
  EXPECT_EQ(Potions().StoredCount(), 0);
  Part("Station").SetActive(true);
  Frames(2);
  EXPECT_EQ(Potions().StoredCount(), 1);
  EXPECT_TRUE(Station().UnderProcess());  // the second potion brews
  // The second potion starts only when the first is delivered, so it needs its full 30 s from
  // here.
  EXPECT_NEAR(Until(2, 40), 30, 0.1);
}

TEST_F(PotionTriggerTest, QueuedPotionsSurviveARestartAndBrewFromTheStart) {
  Build(R"([{"resType": "Wood", "qty": 1}])", true);
  Holding(ResourceType::Wood, 5);
  Buy(3);
  Seconds(35);  // one delivered, the second half brewed
  EXPECT_EQ(Pending(), 2);
  // The extra objects are kept across the restart, so the same station and recipe load again
  // without another Build.
  Restart();
  Frames(1);
  EXPECT_EQ(Pending(), 2);
  EXPECT_EQ(TextOf("Station/Beaker/Pending").text, "2");
  EXPECT_TRUE(BeakerShown());
  // The 5 s already spent on the second potion are not saved: it takes 30 s again, not 25.
  EXPECT_NEAR(Until(2, 40), 30, 0.1);  // one from before the restart plus one brewed anew
}

TEST_F(PotionTriggerTest, StandingOnTheStationOpensThePanelAfterTheFill) {
  Build();
  // The station's own position, inside its trigger box. The panel opens between 0.6 s and 0.8 s of
  // standing there.
  Place("Player", {-10, 0, 10});
  Seconds(0.6);
  EXPECT_FALSE(Part("Station/Panel").activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(Part("Station/Panel").activeSelf());
  Place("Player", {0, 0, 0});
  Seconds(0.7);
  EXPECT_FALSE(Part("Station/Panel").activeSelf());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(PotionTriggerTest, AStationHeldOffAtLoadWithSavedBrewsBrewsOnceSwitchedOn) {
  // Must come before Build, whose load reads this file. The fileName has to match the station's
  // for the two brews to reach it.
  WriteSave(R"({"CollectiblesData": [0,0,0,0,0,0,0,0], "UnlockRequirement": [], "ResourceStorageData": [],
    "PortionCockingData": [{"fileName": "BlueStation", "pendingAmount": 2}], "SellAreaResources": []})");
  Build(R"([{"resType": "Wood", "qty": 1}])", true, 1, false);  // the station is off: it never woke
  Seconds(35);
  // The saved queue reaches the station even though it is inactive.
  EXPECT_EQ(Pending(), 2);
  EXPECT_EQ(Potions().StoredCount(), 0);
  Part("Station").SetActive(true);
  Frames(1);
  // The first potion's 30 s ran out during the 35 s off, so only the delivery was waiting. The
  // second then takes its own 30 s.
  EXPECT_EQ(Potions().StoredCount(), 1);
  EXPECT_NEAR(Until(2, 40), 30, 0.1);
}

}  // namespace
}  // namespace game

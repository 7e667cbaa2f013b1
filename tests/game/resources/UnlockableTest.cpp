/*
 * Plays out payments at an unlock point and checks the debt, the badges, the player's holdings and
 * the objects switched on at the end. A test builds its scene with a price list, sets what the
 * player holds, puts the player on the point and lets time pass. Waiting times are written as sums
 * of stages: 0.5 s for the fill, 1.5 s for the count-down, and then the opening. Zone opens on
 * both routes, while Played belongs to a payment made in play and Instant to a debt found already
 * paid. A test that needs a save writes it before building the scene.
 */
#include <gmock/gmock.h>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/resources/Collectible.h"
#include "game/resources/Unlockable.h"
#include "game/resources/UnlockableSubstitute.h"
#include "game/resources/LabFixture.h"
#include "game/rewards/CoinManager.h"

using namespace engine;
using game::ResourceType;
using ::testing::ElementsAre;

namespace game {
namespace {

// A pay point "Gate" at (10, 0, 0) guarding "Zone"; "Played" and "Instant" show which event list ran.
class UnlockableTest : public camp::test::LabTest {
 protected:
  // Calls the engine fixture's SetUp directly and loads no scene. Loading is left to Build, so a
  // test can first write the save that the scene is to find.
  void SetUp() override {
    EngineTest::SetUp();
    _trace = std::make_unique<camp::test::TraceCapture>();
    AddLabAssets();
  }

  // The price list is pasted into the scene as JSON text, so it must be a complete array. With
  // gateActive false the gate is in the scene but switched off from the start.
  void Build(const std::string& requests, bool substitute = false, bool persistent = false, bool gateActive = true) {
    // Build may run several times in one test, and without this the marks of earlier rounds would
    // be added to the scene again.
    extra.clear();
    // The gate and its substitute refer to each other, so this field is written only when the
    // second object is built as well.
    const std::string sub = substitute ? R"(, "unlockableSubstitute": {"ref": "Marks/Sub"})" : "";
    std::string marks = R"({"name": "Marks", "children": [
      {"name": "Zone", "active": false}, {"name": "Played", "active": false}, {"name": "Instant", "active": false},
      {"name": "Gate", "position": [10, 0, 0], "active": )" + std::string(gateActive ? "true" : "false") + R"(,
       "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
         {"type": "Unlockable", "fillImg": {"ref": "Marks/Gate/Fill"}, "uiParent": {"ref": "Marks/Gate/Badges"})" + sub + R"(,
          "_UnlockRequirement": {"FileName": "Unlock1", "requestList": )" + requests + R"(},
          "onCompulsoryEvent": [{"target": "Marks/Zone", "method": "SetActive", "args": [true]}],
          "onUnlockProcessComplete": [{"target": "Marks/Played", "method": "SetActive", "args": [true]}],
          "onInstantUnlock": [{"target": "Marks/Instant", "method": "SetActive", "args": [true]}]}
       ],
       "children": [{"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]}, {"name": "Badges"}]})";
    if (substitute)
      marks += R"(, {"name": "Sub", "position": [-10, 0, 0],
        "components": [
          {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
          {"type": "UnlockableSubstitute", "mainUnlockable": {"ref": "Marks/Gate"}, "fillImg": {"ref": "Marks/Sub/Fill"},
           "uiParent": {"ref": "Marks/Sub/Badges"}}
        ],
        "children": [{"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]}, {"name": "Badges"}]})";
    // The children list of Marks is left open until here, so that the substitute can be appended
    // as a sibling of the gate.
    extra.push_back(ParseJson(marks + "]}", "marks.json"));
    LoadLab(persistent);
    Frames(1);  // a persistence manager made on demand hands out its fresh record
  }

  static GameObject& Mark(const std::string& name) { return Object("Marks").transform().Find(name)->gameObject(); }
  static Unlockable& Gate() { return *Mark("Gate").GetComponent<Unlockable>(); }
  static int Owed(std::size_t i) { return Gate()._UnlockRequirement.requestList.at(i).quantity; }
  // Badges stand in the order of the price list, so index i belongs to the same request as in
  // Owed.
  static std::string Badge(const char* owner, int i) {
    return Mark(owner).transform().Find("Badges")->GetChild(i)->Find("Qty")->gameObject().GetComponent<Text>()->text;
  }
  /// Objects under "Marks" (inactive ones are not found by name alone).
  static bool Active(const std::string& name) { return Mark(name).activeSelf(); }
  static int Flying() { return static_cast<int>(World::FindObjectsOfType<Collectible>().size()); }
  static void StandOnGate() { Place("Player", {10, 0, 0}); }
  // The trigger boxes are 2 wide around x = 10 and x = -10, so x = 0 lies outside both.
  static void Leave() { Place("Player", {0, 0, 0}); }
};

TEST_F(UnlockableTest, PaysWhatThePlayerHoldsAndOpensOnlyWhenAllIsPaid) {
  struct Case {
    int have, badge, left;
    bool opens;
  };
  // Of 10 wood owed, 4 held leaves a badge of 6 and the gate shut; 25 held pays 10 and keeps 15;
  // exactly 10 pays everything and keeps nothing.
  for (const Case c : {Case{4, 6, 0, false}, Case{25, 0, 15, true}, Case{10, 0, 0, true}}) {
    SCOPED_TRACE(c.have);
    Build(R"([{"resourceType": "Wood", "quantity": 10}])");
    Holding(ResourceType::Wood, c.have);
    StandOnGate();
    // At 2.1 s the fill and the count-down are over but the opening is still running, which is why
    // InUnlockProcess can be checked here. The 0.9 s below bring it to its end.
    Seconds(0.5 + 1.5 + 0.1);
    // The amount paid is have minus left: with 25 held and 15 left it is 10, so nothing is owed.
    EXPECT_EQ(Owed(0), 10 - c.have + c.left);
    EXPECT_EQ(Badge("Gate", 0), std::to_string(c.badge));
    EXPECT_EQ(Holding(ResourceType::Wood), c.left);
    EXPECT_EQ(Gate().InUnlockProcess(), c.opens);
    Seconds(0.9);
    EXPECT_EQ(Active("Zone"), c.opens);
    EXPECT_EQ(Active("Played"), c.opens);
    EXPECT_EQ(Active("Gate"), !c.opens);
    EXPECT_FALSE(Active("Instant"));
  }
}

TEST_F(UnlockableTest, CoinsAndWoodPayTogetherForOneUnlockWithItsEventLineAndPulse) {
  Build(R"([{"resourceType": "Coin", "quantity": 30}, {"resourceType": "Wood", "quantity": 5}])");
  Holding(ResourceType::Coin, 100);
  Holding(ResourceType::Wood, 5);
  int completions = 0;
  // Counts completions from code, beside the scene's own listener, because an object that is
  // switched on twice looks the same as one switched on once.
  Gate().onUnlockProcessComplete.AddListener([&] { ++completions; });
  StandOnGate();
  Seconds(0.5 + 1.5 + 0.3 + 0.5 + 0.2);
  EXPECT_EQ(Wallet().coins, 70);
  EXPECT_EQ(Holding(ResourceType::Wood), 0);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Active("Gate"));
  Frames(2);  // the analytics service starts, then sends what was queued
  EXPECT_THAT(DesignEvents(), ElementsAre("ItemUnlocked : Unlock1"));
  // Two kinds were paid, yet there is one pulse, as there is one event line: both belong to the
  // unlock and not to a request.
  EXPECT_EQ(Trace("haptic").size(), 1u);
}

TEST_F(UnlockableTest, NothingHeldPaysNothingAndNothingFlies) {
  Build(R"([{"resourceType": "Wood", "quantity": 10}])");
  StandOnGate();
  // Longer than the 2.0 s of fill and count-down, so a payment would have shown by now.
  Seconds(2.5);
  EXPECT_EQ(Owed(0), 10);
  EXPECT_EQ(Badge("Gate", 0), "10");
  EXPECT_EQ(Flying(), 0);
  EXPECT_TRUE(Active("Gate"));
}

TEST_F(UnlockableTest, EachStepTakesOnlyItsOwnChangeSoPickUpsMeanwhileStay) {
  Build(R"([{"resourceType": "Wood", "quantity": 10}])");
  Holding(ResourceType::Wood, 4);
  StandOnGate();
  // Halfway through the count-down, so some steps have been paid and some are still to come.
  Seconds(0.5 + 0.75);
  Ledger().ResourceChange(ResourceType::Wood, 3);  // picked up while paying
  Seconds(1);
  EXPECT_EQ(Owed(0), 6);
  // Four are paid and the three picked up remain. A step that set the count from the amount held
  // at the start would wipe them out and end at 0.
  EXPECT_EQ(Holding(ResourceType::Wood), 3);
}

TEST_F(UnlockableTest, LeavingKeepsWhatWasPaidAndLeavingBeforeTheFillPaysNothing) {
  Build(R"([{"resourceType": "Wood", "quantity": 100}])");
  Holding(ResourceType::Wood, 100);
  StandOnGate();
  // Short of the 0.5 s fill, so the count-down has not begun and the full 100 must still be owed.
  Seconds(0.3);
  Leave();
  Seconds(2);
  EXPECT_EQ(Owed(0), 100);

  StandOnGate();
  Seconds(0.5 + 1.2);
  Leave();
  // The exact number depends on how the steps fall, so it is measured right after leaving and
  // merely has to lie between nothing and everything. The checks after the wait then show that
  // paying stopped, and that debt and holdings fell by the same amount.
  const int paid = 100 - Owed(0);
  EXPECT_GT(paid, 0);
  EXPECT_LT(paid, 100);
  Seconds(2);
  EXPECT_EQ(Owed(0), 100 - paid);
  EXPECT_EQ(Holding(ResourceType::Wood), 100 - paid);
  EXPECT_TRUE(Active("Gate"));
}

TEST_F(UnlockableTest, LeavingOnceTheAmountsShowZeroStillOpens) {
  // 1 owed: the count-down shows 0 from two thirds of its 1.5 s on; the player leaves before its end.
  Build(R"([{"resourceType": "Wood", "quantity": 1}])");
  Holding(ResourceType::Wood, 1);
  StandOnGate();
  // 1.2 s into the count-down is past the 1.0 s mark, where the amount shows 0, and before its end
  // at 1.5 s.
  Seconds(0.5 + 1.2);
  Leave();
  Seconds(1);
  EXPECT_TRUE(Active("Zone"));
  EXPECT_FALSE(Active("Gate"));
}

TEST_F(UnlockableTest, PartialPaymentSurvivesARestart) {
  Build(R"([{"resourceType": "Wood", "quantity": 10}, {"resourceType": "Coin", "quantity": 40}])", false, true);
  Holding(ResourceType::Wood, 4);
  // Coins are set to 0 outright, so that no opening amount in the wallet can pay part of the 40.
  Holding(ResourceType::Coin, 0);
  StandOnGate();
  // Lets the 2.0 s of fill and count-down finish, so the restart finds a settled debt of 6 and not
  // one in the middle of a step.
  Seconds(2.2);
  Restart();
  EXPECT_EQ(Owed(0), 6);
  EXPECT_EQ(Owed(1), 40);
  EXPECT_EQ(Badge("Gate", 0), "6");
  EXPECT_EQ(Badge("Gate", 1), "40");
  EXPECT_TRUE(Active("Gate"));
}

TEST_F(UnlockableTest, FoundPaidAtLoadItOpensAtOnceWithoutCeremony) {
  // Must come before Build, which loads the scene and with it the record. The entry has the gate's
  // FileName, and its quantity of 0 replaces the 10 given in the scene.
  WriteSave(R"({"CollectiblesData": [0,0,0,0,0,0,0,0],
    "UnlockRequirement": [{"FileName": "Unlock1", "requestList": [{"resourceType": 1, "quantity": 0}]}],
    "ResourceStorageData": [], "PortionCockingData": [], "SellAreaResources": []})");
  Build(R"([{"resourceType": "Wood", "quantity": 10}])", false, true);
  EXPECT_FALSE(Active("Gate"));
  EXPECT_TRUE(Active("Zone"));
  EXPECT_TRUE(Active("Instant"));
  EXPECT_FALSE(Active("Played"));
  // Two frames are enough elsewhere for a queued event to be sent, so an empty list after three
  // shows that none was queued.
  Frames(3);
  EXPECT_TRUE(DesignEvents().empty());
  EXPECT_TRUE(Trace("haptic").empty());
}

TEST_F(UnlockableTest, PayingThroughTheSubstituteFliesThereAndCountsDownBothBadges) {
  Build(R"([{"resourceType": "Wood", "quantity": 10}])", true);
  Holding(ResourceType::Wood, 4);
  Place("Player", {-10, 0, 0});
  // 0.9 s into the count-down, while items are still in the air; the 0.8 s below take it past the
  // end.
  Seconds(0.5 + 0.9);
  ASSERT_GT(Flying(), 0);
  Seconds(0.8);
  EXPECT_EQ(Badge("Gate", 0), "6");
  EXPECT_EQ(Badge("Sub", 0), "6");
  // The collect point has moved to where the player pays. With the gate's own position it would be
  // 10.
  EXPECT_EQ(Gate().CollectPoint().x, -10);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(UnlockableTest, FoundPaidWhileHeldOffItOpensOnlyWhenSwitchedOn) {
  WriteSave(R"({"CollectiblesData": [0,0,0,0,0,0,0,0],
    "UnlockRequirement": [{"FileName": "Unlock1", "requestList": [{"resourceType": 1, "quantity": 0}]}],
    "ResourceStorageData": [], "PortionCockingData": [], "SellAreaResources": []})");
  Build(R"([{"resourceType": "Wood", "quantity": 10}])", false, true, false);  // held off: it never woke
  EXPECT_FALSE(Active("Zone"));
  // Until now the paid debt has had no effect, since the gate was inactive when the record was
  // handed out. Switching it on, with a frame to start, must bring the same instant opening as at
  // load, not the one with ceremony.
  Mark("Gate").SetActive(true);
  Frames(1);
  EXPECT_TRUE(Active("Zone"));
  EXPECT_TRUE(Active("Instant"));
  EXPECT_FALSE(Active("Gate"));
}

}  // namespace
}  // namespace game

// The autopilot's decision table on made-up sights, its steering without a mesh, what its
// perception keeps between looks, and the HUD number reader.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/autopilot/Perception.h"
#include "app/autopilot/Planner.h"
#include "app/autopilot/Steering.h"
#include "engine/core/GameObject.h"
#include "engine/packages/Health.h"
#include "game/core/Manager.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceStorage.h"
#include "support/EngineFixture.h"

namespace {

using app::autopilot::Action;
using app::autopilot::Sight;
using RT = game::ResourceType;
using engine::Vector3;

engine::ObjectId Id(std::uint32_t n) { return engine::ObjectId{n, 1}; }

void Hold(Sight& s, RT kind, int count) { s.holdings[static_cast<std::size_t>(app::autopilot::Index(kind))] = count; }

// The camp at its start, seen from the start: five pay points, a tree and a bush standing, the
// counter selling wood, an empty coin storage, 50 coins on hand.
Sight Camp() {
  Sight s;
  s.hasPlayer = true;
  s.playerControl = true;
  Hold(s, RT::Coin, 50);
  s.payPoints = {{Id(1), "Unlock1", {-14, 0, 6}, {{RT::Wood, 10}}, false},
                 {Id(2), "Unlock2", {18, 0, -14}, {{RT::Coin, 40}}, false},
                 {Id(3), "Unlock3", {22, 0, -2}, {{RT::Coin, 80}, {RT::DurianFruit, 10}}, false}};
  s.sources = {{Id(10), {-5, 0, 6}, RT::Wood, true}, {Id(11), {-8, 0, 8}, RT::Wood, false}, {Id(12), {5, 0, 6}, RT::DurianFruit, true}};
  s.storages = {{Id(20), {6, 0, -6}, RT::Coin, 0, 27}};
  s.counters = {{Id(30), {12, 0, -6}, {{RT::Wood, 0, 10}}}};
  return s;
}

struct Case {
  const char* what;
  void (*change)(Sight&);
  const char* rule;
  std::uint32_t object;  // 0: any
};

TEST(AutopilotPlanner, TheTablePicksTheFirstRowThatApplies) {
  const Case cases[] = {
      {"the cheapest pay point it can pay off", [](Sight&) {}, "pay-affordable", 2},
      {"of two it can pay off, the cheaper", [](Sight& s) { Hold(s, RT::Wood, 10); }, "pay-affordable", 1},
      {"goods the cheapest pay point asks for", [](Sight& s) { Hold(s, RT::Coin, 0); }, "harvest-needed", 10},
      {"a cut-down source is passed over",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         s.sources[0].ready = false;
         s.sources[1].ready = true;
       },
       "harvest-needed", 11},
      {"the target's goods on hand are paid in before coins are earned",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         s.payPoints.erase(s.payPoints.begin(), s.payPoints.begin() + 2);
         Hold(s, RT::DurianFruit, 10);
       },
       "pay-partly", 3},
      {"coins lacking: goods to sell",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         s.payPoints = {{Id(2), "Unlock2", {18, 0, -14}, {{RT::Coin, 40}}, false}};
       },
       "harvest-goods", 10},
      {"goods on hand go to the counter",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         Hold(s, RT::Wood, 6);
         s.payPoints = {{Id(2), "Unlock2", {18, 0, -14}, {{RT::Coin, 40}}, false}};
       },
       "stock", 30},
      {"but not goods the target still gathers",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         Hold(s, RT::Wood, 6);
       },
       "harvest-needed", 10},
      {"a pile of coins worth the walk",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         s.storages[0].stored = 12;
       },
       "collect-coins", 20},
      {"a helper's pile of goods the counter has room for",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         s.payPoints = {{Id(2), "Unlock2", {18, 0, -14}, {{RT::Coin, 40}}, false}};
         s.storages.push_back({Id(21), {-20, 0, 10}, RT::Wood, 5, 9});
       },
       "collect-goods", 21},
      {"but not once the counter is full and enough are on hand: they are sold",
       [](Sight& s) {
         Hold(s, RT::Coin, 0);
         Hold(s, RT::Wood, 12);
         s.payPoints = {{Id(2), "Unlock2", {18, 0, -14}, {{RT::Coin, 40}}, false}};
         s.storages.push_back({Id(21), {-20, 0, 10}, RT::Wood, 5, 9});
       },
       "stock", 30},
      {"potions brewing for the target, nothing else to do: goods to sell",
       [](Sight& s) {
         s.payPoints = {{Id(5), "BlueHouse", {0, 0, 20}, {{RT::BluePotion, 2}}, false}};
         s.stations = {{Id(70), {-24, 0, -16}, RT::BluePotion, {{RT::Wood, 2}}, 2, 9, {}}};
       },
       "harvest-goods", 10},
      {"a result panel waits", [](Sight& s) { s.continueButton = Id(40); }, "continue", 40},
      {"the result is decided, its panel not up yet", [](Sight& s) { s.gameOver = true; }, "await-panel", 0},
      {"the reward shows", [](Sight& s) { s.rewards = {{Id(50), {0, 0, -215}}}; }, "reward", 50},
      {"in the battle", [](Sight& s) { s.inBattle = true; }, "fight", 0},
      {"in the battle, enemies far off: the armies fight them first",
       [](Sight& s) {
         s.inBattle = true;
         s.enemySeen = true;
         s.battleSeconds = 20;
       },
       "fight", 0},
      {"the battle drags on: the player goes for the nearest enemy",
       [](Sight& s) {
         s.inBattle = true;
         s.enemySeen = true;
         s.nearestEnemy = {0, 0, -190};
         s.battleSeconds = 45;
       },
       "hunt", 0},
      {"an enemy in reach, even before a reward",
       [](Sight& s) {
         s.enemyNear = true;
         s.rewards = {{Id(50), {0, 0, -215}}};
       },
       "fight-near", 0},
      {"all paid: the battle gate",
       [](Sight& s) {
         s.payPoints.clear();
         s.battleGates = {{Id(60), {0, 0, -40}}};
       },
       "battle", 60},
      {"nothing to do: wait by the coins",
       [](Sight& s) {
         s.payPoints.clear();
         s.sources.clear();
       },
       "wait", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sight s = Camp();
    c.change(s);
    const app::autopilot::Goal goal = app::autopilot::Decide(s);
    EXPECT_STREQ(goal.rule, c.rule);
    if (c.object) {
      EXPECT_EQ(goal.object, Id(c.object));
    }
  }
}

// A pay point asking for potions: brewed from the station's recipe, collected from its storage.
TEST(AutopilotPlanner, PotionsAreBrewedFromTheRecipeAndCollected) {
  Sight s = Camp();
  Hold(s, RT::Coin, 0);
  s.payPoints = {{Id(5), "BlueHouse", {0, 0, 20}, {{RT::BluePotion, 2}}, false}};
  s.sources.push_back({Id(13), {-35, 0, 4}, RT::BlueBerry, true});
  s.stations = {{Id(70), {-24, 0, -16}, RT::BluePotion, {{RT::Wood, 2}, {RT::BlueBerry, 2}}, 0, 9, {}}};
  s.storages.push_back({Id(21), {-24, 0, -22}, RT::BluePotion, 0, 9});

  const app::autopilot::Plan plan = app::autopilot::MakePlan(s);
  ASSERT_EQ(plan.target, 0);
  EXPECT_EQ(plan.missing[static_cast<std::size_t>(RT::Wood)], 4);
  EXPECT_EQ(plan.missing[static_cast<std::size_t>(RT::BlueBerry)], 4);
  EXPECT_STREQ(app::autopilot::Decide(s).rule, "harvest-needed");

  Hold(s, RT::Wood, 2);
  Hold(s, RT::BlueBerry, 2);
  EXPECT_EQ(app::autopilot::Decide(s).object, Id(70));  // one potion's worth: brew it

  s.stations[0].pending = 1;
  s.storages[1].stored = 1;
  EXPECT_EQ(app::autopilot::Decide(s).object, Id(21));  // one brewed: collect it

  s.stations.clear();  // no lab: the pay point cannot be worked towards
  s.storages.pop_back();
  EXPECT_EQ(app::autopilot::MakePlan(s).target, -1);
}

// A battle that drags on (armies beaten, or stuck): the player walks up to the nearest enemy and
// the walk ends once one is in reach, where the character fights it standing.
TEST(AutopilotPlanner, AHuntEndsWithAnEnemyInReach) {
  Sight s = Camp();
  s.inBattle = true;
  s.enemySeen = true;
  s.nearestEnemy = {3, 0, -190};
  s.battleSeconds = 45;
  app::autopilot::GoalState st;
  st.goal = app::autopilot::Decide(s);
  ASSERT_STREQ(st.goal.rule, "hunt");
  EXPECT_EQ(st.goal.position, s.nearestEnemy);
  EXPECT_FALSE(app::autopilot::Finished(st, s));
  s.enemyNear = true;
  EXPECT_TRUE(app::autopilot::Finished(st, s));
  EXPECT_STREQ(app::autopilot::Decide(s).rule, "fight-near");
}

TEST(AutopilotPlanner, AZoneChosenAgainIsLeftFirstAndStallsEndAGoal) {
  Sight s = Camp();
  app::autopilot::GoalState st;
  st.goal = app::autopilot::Decide(s);  // pay Unlock2
  st.arrivedAt = 1;
  st.progressAt = 1;
  s.time = 2;
  EXPECT_FALSE(app::autopilot::Finished(st, s));
  s.time = 5;  // the badge has not moved for 3 s
  EXPECT_TRUE(app::autopilot::Finished(st, s));

  app::autopilot::Goal out;
  s.playerPosition = {18, 0, -13};
  ASSERT_TRUE(app::autopilot::NeedsStepOut(st, app::autopilot::Decide(s), s, out));
  EXPECT_EQ(out.action, Action::StepOut);
  EXPECT_GT(glm::distance(out.position, Vector3(18, 0, -14)), 8.0f);
  st.arrivedAt = -1;  // never got there: no need to leave
  EXPECT_FALSE(app::autopilot::NeedsStepOut(st, app::autopilot::Decide(s), s, out));

  // A result panel, the reward or a fight cannot wait for a walk to end; other rows can.
  s.continueButton = Id(40);
  EXPECT_TRUE(app::autopilot::Preempts(app::autopilot::Decide(s), st.goal));
  s.continueButton = {};
  Hold(s, RT::Wood, 10);
  EXPECT_FALSE(app::autopilot::Preempts(app::autopilot::Decide(s), st.goal));
}

// A goal whose time ran out on the way is given up on: its object is left out of the sight for a
// while, so the table works on the next one; one that got there, or a step out, is not.
TEST(AutopilotPlanner, WhatCouldNotBeReachedIsPassedOverForAWhile) {
  Sight s = Camp();
  s.sources[1].ready = true;
  app::autopilot::GoalState st;
  st.goal = app::autopilot::Decide(s);  // pay Unlock2
  st.startedAt = 10;
  ASSERT_EQ(st.goal.object, Id(2));
  EXPECT_FALSE(app::autopilot::GaveUpOnTheWay(st, 10 + st.goal.limit - 1));
  EXPECT_TRUE(app::autopilot::GaveUpOnTheWay(st, 10 + st.goal.limit + 1));
  app::autopilot::GoalState there = st;
  there.arrivedAt = 20;
  EXPECT_FALSE(app::autopilot::GaveUpOnTheWay(there, 10 + st.goal.limit + 1));
  app::autopilot::GoalState out = st;
  out.goal.action = Action::StepOut;
  EXPECT_FALSE(app::autopilot::GaveUpOnTheWay(out, 10 + st.goal.limit + 1));

  const std::vector<app::autopilot::GaveUp> gaveUp = {{Id(2), 100}, {Id(10), 100}};
  s.time = 99;
  Sight seen = s;
  app::autopilot::PassOver(seen, gaveUp);
  EXPECT_EQ(seen.payPoints.size(), 2u);
  EXPECT_EQ(seen.sources.size(), 2u);
  Hold(seen, RT::Coin, 0);
  const app::autopilot::Goal next = app::autopilot::Decide(seen);
  EXPECT_EQ(next.action, Action::Harvest);  // wood for Unlock1, from the other tree
  EXPECT_EQ(next.object, Id(11));
  s.time = 100;  // its time is over: seen again
  seen = s;
  app::autopilot::PassOver(seen, gaveUp);
  EXPECT_EQ(app::autopilot::Decide(seen).object, Id(2));
}

class AutopilotSteering : public camp::test::EngineTest {};

// Without a mesh under the player the stick points straight at the target; it rests once
// there, and side-steps when the character makes no headway.
TEST_F(AutopilotSteering, StraightWithoutAMeshRestsThereAndSideStepsWhenStuck) {
  app::autopilot::Steering steer;
  steer.Go({10, 0, 0}, 0.5f);
  engine::Vector2 stick = steer.Update({0, 0, 0}, 0.1);
  EXPECT_NEAR(stick.x, 1, 1e-5f);
  EXPECT_NEAR(stick.y, 0, 1e-5f);
  stick = steer.Update({9.7f, 0, 0.2f}, 0.2);
  EXPECT_TRUE(steer.arrived());
  EXPECT_EQ(stick, engine::Vector2(0));

  steer.Go({0, 0, 10}, 0.5f);
  double t = 0.3;
  for (; t < 2.0 && steer.sideSteps() == 0; t += 1.0 / 60) stick = steer.Update({0, 0, 0}, t);
  EXPECT_EQ(steer.sideSteps(), 1);
  EXPECT_GT(std::abs(stick.x), 0.7f);  // across the way
  EXPECT_LT(stick.y, 0.0f);            // and back a little
  EXPECT_NEAR(glm::length(stick), 1, 1e-3f);
  // Still blocked after it: the next step goes the other way, twice as long.
  const double first = t;
  int frames = 0;
  for (; t < first + 4 && steer.sideSteps() == 1; t += 1.0 / 60) steer.Update({0, 0, 0}, t);
  ASSERT_EQ(steer.sideSteps(), 2);
  for (stick = steer.Update({0, 0, 0}, t); stick.x < -0.7f; stick = steer.Update({0, 0, 0}, t)) {
    ++frames;
    t += 1.0 / 60;
  }
  EXPECT_NEAR(frames, 60, 2);  // 1 s to the left
  steer.Stop();
  EXPECT_EQ(steer.Update({0, 0, 0}, t + 1), engine::Vector2(0));
}

TEST(AutopilotPerception, HudNumbersReadBackFromTheirAbbreviations) {
  const std::pair<const char*, int> cases[] = {{"950", 950}, {"1.2k", 1200}, {"3M", 3000000}, {"0", 0},
                                               {"", 0},      {"abc", 0},     {"-5", 0},        {"12x", 0},
                                               {"123456789", 123456789}, {"3000000000", 2000000000}};
  for (const auto& [text, value] : cases) EXPECT_EQ(app::autopilot::ReadCounter(text), value) << text;
}

class AutopilotPerceptionWorld : public camp::test::EngineTest {
 protected:
  static engine::GameObject& Storage(const char* name, const Vector3& at) {
    engine::GameObject* go = engine::World::CreateObject(name);
    go->AddComponent<game::ResourceStorage>()->maxCapacity = 5;
    go->transform().SetPosition(at);
    engine::World::Activate(*go);
    return *go;
  }
  static std::vector<engine::Vector3> Piles(const Sight& s) {
    std::vector<engine::Vector3> out;
    for (const auto& pile : s.storages) out.push_back(pile.position);
    return out;
  }
  // Short-lived objects, as coins and effects are.
  static std::vector<engine::GameObject*> Litter(int n) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(engine::World::CreateObject("Litter"));
      engine::World::Activate(*out.back());
    }
    return out;
  }
};

// What was gathered stays true between looks: an object made later is seen at the next look (also
// when every object made just before it is gone again), a destroyed one vanishes, a moved one is
// seen where it stands; a look examines only what was made since the last.
TEST_F(AutopilotPerceptionWorld, KeptSightFollowsObjectsAppearingVanishingAndMoving) {
  app::autopilot::Perception eyes;
  engine::GameObject& first = Storage("First", {1, 0, 0});
  Litter(200);
  EXPECT_THAT(Piles(eyes.Look()), testing::ElementsAre(Vector3(1, 0, 0)));
  const std::size_t examined = eyes.examined();

  engine::GameObject& second = Storage("Second", {2, 0, 0});
  EXPECT_THAT(Piles(eyes.Look()), testing::ElementsAre(Vector3(1, 0, 0), Vector3(2, 0, 0)));
  EXPECT_EQ(eyes.examined(), examined + 1);
  EXPECT_THAT(Piles(eyes.Look()), testing::SizeIs(2));
  EXPECT_EQ(eyes.examined(), examined + 1);

  second.transform().SetPosition({2, 0, 5});
  engine::World::DestroyImmediate(&first);
  EXPECT_THAT(Piles(eyes.Look()), testing::ElementsAre(Vector3(2, 0, 5)));

  // Made and gone between two looks; then the last look's newest objects gone too.
  for (engine::GameObject* go : Litter(40)) engine::World::DestroyImmediate(go);
  EXPECT_THAT(Piles(eyes.Look()), testing::SizeIs(1));
  const std::vector<engine::GameObject*> burst = Litter(40);
  EXPECT_THAT(Piles(eyes.Look()), testing::SizeIs(1));
  for (engine::GameObject* go : burst) engine::World::DestroyImmediate(go);
  engine::World::DestroyImmediate(&second);
  Storage("Third", {3, 0, 0});
  EXPECT_THAT(Piles(eyes.Look()), testing::ElementsAre(Vector3(3, 0, 0)));

  // An inactive one (a zone not open yet) is kept and seen once it is switched on.
  engine::GameObject& later = Storage("Later", {4, 0, 0});
  later.SetActive(false);
  EXPECT_THAT(Piles(eyes.Look()), testing::SizeIs(1));
  later.SetActive(true);
  EXPECT_THAT(Piles(eyes.Look()), testing::SizeIs(2));
}

// Enemies come and go: one made near the player after the first look is seen, one that walks off
// or dies is not.
TEST_F(AutopilotPerceptionWorld, EnemiesAreSeenAsTheyComeMoveAndDie) {
  engine::GameObject* player = engine::World::CreateObject("Player");
  auto* controller = player->AddComponent<game::PlayerController>();
  controller->enemyLayer.value = 1u << 9;
  controller->attackRadius = 3;
  engine::World::Activate(*player);
  engine::GameObject* manager = engine::World::CreateObject("Manager");
  manager->AddComponent<game::Manager>();
  engine::World::Activate(*manager);
  ASSERT_EQ(game::Manager::PlayerController(), controller);

  app::autopilot::Perception eyes;
  EXPECT_FALSE(eyes.Look().enemyNear);
  engine::GameObject* snake = engine::World::CreateObject("Snake");
  snake->layer = 9;
  auto* health = snake->AddComponent<engine::Health>();
  snake->transform().SetPosition({2, 0, 2});
  engine::World::Activate(*snake);
  EXPECT_TRUE(eyes.Look().enemyNear);
  snake->transform().SetPosition({20, 0, 0});
  EXPECT_FALSE(eyes.Look().enemyNear);
  snake->transform().SetPosition({0, 0, 3.5f});
  EXPECT_TRUE(eyes.Look().enemyNear);
  health->Damage(1e6f);
  EXPECT_FALSE(eyes.Look().enemyNear);
}

}  // namespace

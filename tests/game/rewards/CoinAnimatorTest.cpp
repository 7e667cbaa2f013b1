// Coin images: the spawn area, the three launch patterns with their arrival times, the shake of
// the destination, and the set-up errors.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/rewards/CoinAnimator.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
using Mode = game::CoinAnimator::CoinSimulationType;

namespace game {
namespace {

// Drives a coin animator through stepped frames and judges it by the coin objects it leaves in the
// world and the moments they vanish. The fixture builds a 1080 × 1920 canvas with a counter inside
// it, which is the coins' destination. Make wires an animator to that counter and lets the test
// adjust it before activation. The test then launches the coins and steps time with RunFor or
// Arrivals, both of which stop at the first frame at or past their end time. Coins are recognised
// by their clone name, so a renamed coin object would go uncounted.
class CoinAnimatorTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _hud = GameObject::Create("HUD");
    _hud->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    _counter = GameObject::Create("Counter");
    _counter->transform().SetParent(&_hud->transform(), false);
    _counter->transform().SetPosition({900, 1800, 0});
  }

  // An animator set up by `configure` before its creation hook runs.
  template <class Fn>
  CoinAnimator* Make(Fn configure) {
    // The object stays inactive until World::Activate, so the creation hook sees the final
    // settings. The defaults come first and `configure` second, which lets a case replace or null
    // them, as the missing-sprite case does.
    GameObject* go = World::CreateObject("CoinAnimator");
    auto* a = go->AddComponent<CoinAnimator>();
    a->_destination = &_counter->transform();
    a->_coinSprite = ScriptableObject::CreateInstance<Sprite>();
    configure(*a);
    World::Activate(*go);
    return a;
  }
  CoinAnimator* Make() {
    return Make([](CoinAnimator&) {});
  }

  static void RunFor(double seconds) {
    const double end = Time::timeAsDouble() + seconds;
    while (!Time::Reached(end)) Runtime::Step();
  }
  // The object list can hold null entries, and a coin already marked for destruction counts as
  // gone, so a coin's arrival is seen in the frame that ends it.
  static std::vector<GameObject*> Coins() {
    std::vector<GameObject*> out;
    for (GameObject* go : World::Objects())
      if (go && go->name == "CoinImage(Clone)" && !go->isDestroying()) out.push_back(go);
    return out;
  }
  // Seconds after `t0` at which each coin disappeared, over `seconds` of frames.
  static std::vector<double> Arrivals(double t0, double seconds) {
    // Compares the coins alive in successive frames: one that was in `seen` but is missing from
    // `now` arrived during the latest step. Pointers of vanished coins are only compared, never
    // followed. A coin created and destroyed within one step would not be noticed.
    std::vector<double> times;
    std::set<GameObject*> seen;
    while (!Time::Reached(t0 + seconds)) {
      Runtime::Step();
      std::set<GameObject*> now;
      for (GameObject* c : Coins()) now.insert(c);
      for (GameObject* c : seen)
        if (!now.count(c)) times.push_back(Time::timeAsDouble() - t0);
      seen = now;
    }
    return times;
  }

  GameObject* _hud = nullptr;
  GameObject* _counter = nullptr;
  camp::test::LogCapture log;
};

TEST_F(CoinAnimatorTest, TimingQueriesFollowTheSettings) {
  CoinAnimator* a = Make();
  EXPECT_FLOAT_EQ(a->SpawnTimeDelay(), 2.0f);
  EXPECT_FLOAT_EQ(a->Delay(), 3.2f);
  EXPECT_FLOAT_EQ(a->ShakeTime(), 0.02f);
  a->_amount = 4;
  a->_delay = 0.5f;
  EXPECT_FLOAT_EQ(a->Delay(), 0.2f + 2.0f + 1.0f);
}

TEST_F(CoinAnimatorTest, CrowdCoinsAreSpreadOverTheCanvasOrItsShrunkArea) {
  struct Case {
    bool inside, spriteSize;  // shrink by half a coin; the coin takes its 64 × 48 sprite's size
    float halfWidth, halfHeight;
  };
  // The area is the canvas less half a coin in each dimension. With the 100 × 100 size, 1080 - 50
  // = 1030 gives a half width of 515. With the 64 × 48 sprite, 1080 - 32 = 1048 gives 524 and 1920
  // - 24 = 1896 gives 948.
  for (const Case c : {Case{false, false, 540, 960}, Case{true, false, 515, 935}, Case{true, true, 524, 948}}) {
    SCOPED_TRACE(::testing::Message() << c.inside << c.spriteSize);
    CoinAnimator* a = Make([&](CoinAnimator& s) {
      s._shouldBeInsideTheArea = c.inside;
      s._useDefaultSize = c.spriteSize;
      s._size = {100, 100};
      s._amount = 30;
      s._coinSprite->width = 64;
      s._coinSprite->height = 48;
    });
    EXPECT_FLOAT_EQ(a->GetWidth(), 2 * c.halfWidth);
    EXPECT_FLOAT_EQ(a->GetHeight(), 2 * c.halfHeight);
    a->AnimateCoins();
    // Ten coins take 2 s to spawn, so thirty take 6 s. At 6.1 s the last one is out and the crowd
    // has not yet left for the counter, so all thirty still sit where they were placed.
    RunFor(6.1);
    std::vector<GameObject*> coins = Coins();
    ASSERT_EQ(coins.size(), 30u);
    float maxX = 0, maxY = 0;
    for (GameObject* coin : coins) {
      // Anchored positions are measured from the middle of the area here, so both signs occur and
      // the absolute value is held against the half extents.
      const Vector2 p = coin->GetComponent<RectTransform>()->anchoredPosition();
      EXPECT_LE(std::abs(p.x), c.halfWidth);
      EXPECT_LE(std::abs(p.y), c.halfHeight);
      maxX = std::max(maxX, std::abs(p.x));
      maxY = std::max(maxY, std::abs(p.y));
      EXPECT_EQ(coin->transform().parent(), &_hud->transform());
    }
    EXPECT_GT(maxX, c.halfWidth / 2);  // spread out, not collapsed to the centre
    EXPECT_GT(maxY, c.halfHeight / 2);
    Frames(30);
  }
}

TEST_F(CoinAnimatorTest, EachPatternDeliversItsCoinsToTheAnimatorWhenStated) {
  // Linear coins land 0.2 s apart from 0.2 s on. A crowd gathers first and lands together at 3.2
  // s, the value of Delay(). The combined mode keeps the 0.2 s spacing but starts one interval
  // later, at 0.4 s.
  struct Case {
    Mode mode;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {Mode::Linear, {0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0}},
      {Mode::Crowd, std::vector<double>(10, 3.2)},
      {Mode::Both, {0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The log belongs to the fixture and outlives a case, so entries from an earlier mode would
    // otherwise fail this one.
    log.entries.clear();
    GameObject* origin = GameObject::Create("Origin");
    origin->transform().SetPosition({100, 200, 0});
    CoinAnimator* a = Make([&](CoinAnimator& s) {
      s._coinSimulationType = c.mode;
      s._origin = &origin->transform();
    });
    const double t0 = Time::timeAsDouble();
    a->AnimateCoins();
    // Four seconds cover the latest expected arrival, 3.2 s, with room for a late coin to show up
    // as a wrong time rather than a missing one.
    std::vector<double> arrivals = Arrivals(t0, 4.0);
    // A wrong count stops the test here, because the loop below indexes `expected` by arrival.
    ASSERT_EQ(arrivals.size(), c.expected.size());
    // A disappearance is only seen at a frame boundary, so a time may be off by up to one frame of
    // 1/60 s; the extra 1e-6 absorbs rounding.
    for (std::size_t i = 0; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i], c.expected[i], 1.0 / 60 + 1e-6) << i;
    // The comparison is exact and the counter is shared by the three modes, so any scale left over
    // from one shake would show.
    EXPECT_EQ(_counter->transform().localScale(), Vector3(1));  // shaken at each arrival, back exactly
    EXPECT_TRUE(log.entries.empty()) << ::testing::PrintToString(log.Messages());
  }
}

TEST_F(CoinAnimatorTest, LinearCoinsStartAtTheOriginYetStayUnderTheCustomArea) {
  GameObject* area = GameObject::Create("Area");
  area->transform().SetParent(&_hud->transform(), false);
  RectTransform* rect = area->AddComponent<Image>()->GetComponent<RectTransform>();
  rect->SetSizeDelta({400, 200});
  GameObject* origin = GameObject::Create("Origin");
  origin->transform().SetPosition({100, 200, 0});
  CoinAnimator* a = Make([&](CoinAnimator& s) {
    s._coinSimulationType = Mode::Linear;
    s._useCustomArea = true;
    s._customArea = rect;
    s._origin = &origin->transform();
  });
  EXPECT_FLOAT_EQ(a->GetWidth(), 400);
  EXPECT_FLOAT_EQ(a->GetHeight(), 200);
  a->AnimateCoins();
  // No frame has been stepped yet: the first linear coin is created inside the AnimateCoins call
  // itself, and the others follow later.
  std::vector<GameObject*> coins = Coins();
  ASSERT_EQ(coins.size(), 1u);
  // The coin's world position is the origin's although its parent is the custom area, so parenting
  // must not shift it.
  EXPECT_EQ(coins[0]->transform().position(), Vector3(100, 200, 0));
  EXPECT_EQ(coins[0]->transform().parent(), &area->transform());
}

TEST_F(CoinAnimatorTest, WithNoCoinsACrowdRunStillWaitsASecondThenEnds) {
  CoinAnimator* a = Make([](CoinAnimator& s) { s._amount = 0; });
  // Taken after the animator exists, so the difference below is the one routine started by the
  // run. It is still alive after 0.9 s and gone after 1.05 s, which brackets the one-second wait.
  const std::size_t before = RoutineScheduler::Count();
  a->AnimateCoins();
  EXPECT_EQ(RoutineScheduler::Count(), before + 1);
  RunFor(0.9);
  EXPECT_EQ(RoutineScheduler::Count(), before + 1);
  RunFor(0.15);
  EXPECT_EQ(RoutineScheduler::Count(), before);
  EXPECT_TRUE(Coins().empty());
}

TEST_F(CoinAnimatorTest, SetUpFaultsAreLoggedAndTheFatalOnesDisableTheAnimator) {
  struct Case {
    const char* message;
    bool disabled;
    void (*configure)(CoinAnimator&);
  };
  const Case cases[] = {
      {"Coin Image Prefab is null.", true, [](CoinAnimator& s) { s._usePrefab = true; }},
      {"You want to use custom area but the area field is empty.", true, [](CoinAnimator& s) { s._useCustomArea = true; }},
      {"Coin Sprite is empty.", false, [](CoinAnimator& s) { s._coinSprite = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    log.entries.clear();
    CoinAnimator* a = Make(c.configure);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(a->enabled(), !c.disabled);
    // A disabled animator refuses the launch with a second error and creates nothing. The one
    // without a sprite stays enabled, launches its coins and adds no further error.
    a->AnimateCoins();
    Frames(1);
    EXPECT_EQ(log.Errors().size(), c.disabled ? 2u : 1u);  // one line, not one per coin
    EXPECT_TRUE(Coins().empty() == c.disabled);
    // 300 frames at 60 per second are 5 s, longer than the 3.2 s run, so no coin is left flying
    // when a case ends.
    Frames(300);
  }
}

TEST_F(CoinAnimatorTest, WithoutACanvasTheAreaStaysEmptyAndCoinsGatherAtTheCentre) {
  // The counter is a child of the HUD and goes with it, so a new one must be made before Make
  // takes its transform as the destination.
  World::DestroyImmediate(_hud);
  _counter = GameObject::Create("Counter");
  CoinAnimator* a = Make();
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Please drag the main canvas of the scene to _canvas."});
  // With no canvas to measure, the extents stay zero and the random range shrinks to the single
  // value 0.
  EXPECT_EQ(a->GetWidth(), 0);
  EXPECT_EQ(a->RandomX(), 0);
  EXPECT_EQ(a->RandomY(), 0);
}

}  // namespace
}  // namespace game

// The named-argument library: moves, scale shakes and punches, completion calls by name, and the
// arguments it refuses.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/ArgTween.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Receives the completion calls. The tweens never see this type: they reach its methods through
// the name strings given in Reflect, and each call is recorded so a test can check both the count
// and the argument.
class ArgReceiver : public Behaviour {
 public:
  std::vector<GameObject*> arrived;
  std::vector<float> counts;
  void OnArrive(GameObject* coin) { arrived.push_back(coin); }
  void Count(float v) { counts.push_back(v); }
  // The strings given here are what "oncomplete" is matched against, so a renamed method must keep
  // its string or the tests must change with it.
  static void Reflect(TypeBuilder<ArgReceiver>& t) {
    t.Base<Behaviour>().Method("OnArrive", &ArgReceiver::OnArrive).Method("Count", &ArgReceiver::Count);
  }
};

// Runs during static initialisation, before any test body, so the type is known by the time
// AddComponent and the completion lookup need it.
const bool kRegistered = RegisterType<ArgReceiver>("ArgTweenReceiver");

class ArgTweenTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Warnings and errors are both kept, so an empty list means the library had nothing to
    // complain about. The sink captures this fixture, which ties its lifetime to the test.
    Debug::SetSink([this](LogLevel level, std::string_view message) {
      if (level != LogLevel::Info) logged.emplace_back(message);
    });
  }
  void TearDown() override {
    // The sink goes first, since it points into this fixture and must not outlive it; whatever the
    // base teardown logs is no longer collected.
    Debug::SetSink(nullptr);
    EngineTest::TearDown();
  }
  std::vector<std::string> logged;
};

TEST_F(ArgTweenTest, MoveToArrivesAndCallsItsCompletionWithTheParameter) {
  GameObject* animator = GameObject::Create("Animator");
  auto* receiver = animator->AddComponent<ArgReceiver>();
  GameObject* coin = GameObject::Create("Coin");
  Time::SetTimeScale(0);  // unscaled flights still run
  Tween flight = ArgTween::MoveTo(coin, {{"position", Vector3(0, 10, 0)},
                                         {"time", 0.2f},
                                         {"easetype", "linear"},
                                         {"delay", 0.2},
                                         {"ignoretimescale", true},
                                         {"oncomplete", "OnArrive"},
                                         {"oncompleteparams", coin},
                                         {"oncompletetarget", animator}});
  // At 60 frames a second, 0.2 s of delay uses 12 frames and the other 6 are 0.1 s of the 0.2 s
  // flight, so a linear move to 10 stands at 5.
  Frames(18);  // 0.3 s: halfway, after the delay
  EXPECT_NEAR(coin->transform().position().y, 5, 1e-4f);
  EXPECT_TRUE(receiver->arrived.empty());
  // Frame 24 is 0.4 s, delay plus flight, so the end must be hit exactly and the call made in that
  // same frame.
  Frames(6);
  EXPECT_FALSE(flight.IsActive());
  EXPECT_EQ(coin->transform().position(), Vector3(0, 10, 0));
  EXPECT_EQ(receiver->arrived, (std::vector<GameObject*>{coin}));
  EXPECT_TRUE(logged.empty());
}

TEST_F(ArgTweenTest, CompletionDefaultsToTheTweenedObjectAndWarnsWhenNobodyHasTheOperation) {
  GameObject* gauge = GameObject::Create("Gauge");
  auto* receiver = gauge->AddComponent<ArgReceiver>();
  // Without "oncompletetarget" the operation is looked up on the tweened object itself. The
  // integer 3 has to be converted, since Count takes a float.
  ArgTween::MoveTo(gauge, {{"position", Vector3(1, 0, 0)}, {"time", 0.1f}, {"oncomplete", "Count"}, {"oncompleteparams", 3}});
  // This object carries no component with a Count operation. The move itself is still valid, so
  // the one message expected below comes from the completion.
  ArgTween::MoveTo(GameObject::Create("Bare"), {{"position", Vector3(1, 0, 0)}, {"time", 0.1f}, {"oncomplete", "Count"}});
  Frames(6);
  EXPECT_EQ(receiver->counts, (std::vector<float>{3}));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("'Bare' has an operation 'Count'"), std::string::npos);
}

TEST_F(ArgTweenTest, ShakesAndPunchesSettleOnTheRestScaleEvenWhenOverlapping) {
  GameObject* counter = GameObject::Create("Counter");
  // A rest scale other than 1 tells a return to the object's own scale apart from a reset to one.
  counter->transform().SetLocalScale(Vector3(2));
  ArgTween::ShakeScale(counter, {{"amount", Vector3(0.125f, 0.125f, 0)}, {"time", 0.1f}});
  Frames(2);
  const Vector3 jolted = counter->transform().localScale();
  EXPECT_NE(jolted, Vector3(2));
  // The jolt stays within the amount on each axis, here 1.875 to 2.125 for x, and an axis with
  // amount 0 must not move at all.
  EXPECT_LE(std::abs(jolted.x - 2), 0.125f);
  EXPECT_EQ(jolted.z, 2.0f);
  // A second arrival before the first shake ends: it must not start from the jolted scale.
  ArgTween::ShakeScale(counter, {{"amount", Vector3(0.125f, 0.125f, 0)}, {"time", 0.1f}});
  // The second shake needs 6 frames from here, so 10 outlast both. The comparison is exact: any
  // leftover offset would build up over repeated arrivals.
  Frames(10);
  EXPECT_EQ(counter->transform().localScale(), Vector3(2));

  GameObject* gauge = GameObject::Create("Gauge");
  Tween punch = ArgTween::PunchScale(gauge, {{"amount", Vector3(1.2f)}, {"time", 1}});
  Frames(6);
  // Only 0.1 s into the punch the scale must already have grown by more than 0.3 of the 1.2 asked
  // for.
  EXPECT_GT(gauge->transform().localScale().x, 1.3f);
  Frames(54);
  EXPECT_FALSE(punch.IsActive());
  EXPECT_EQ(gauge->transform().localScale(), Vector3(1));
}

TEST_F(ArgTweenTest, RefusesBadArgumentsWithAnErrorNamingThem) {
  GameObject* coin = GameObject::Create("Coin");
  struct Case {
    TweenArgs args;
    const char* named;
  };
  // One case for each kind of refusal: a value of the wrong type, an unknown argument, a missing
  // required one, an unknown ease name, and a number where a bool is needed.
  const Case cases[] = {
      {{{"position", Vector3(1)}, {"time", "fast"}}, "\"time\""},
      {{{"position", Vector3(1)}, {"speed", 2}}, "\"speed\""},
      {{{"time", 1}}, "\"position\""},
      {{{"position", Vector3(1)}, {"easetype", "wobbly"}}, "\"easetype\""},
      {{{"position", Vector3(1)}, {"ignoretimescale", 1}}, "\"ignoretimescale\""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count of 1 below proves that one bad argument gives one
    // message.
    logged.clear();
    EXPECT_FALSE(ArgTween::MoveTo(coin, c.args).IsActive()) << c.named;
    ASSERT_EQ(logged.size(), 1u) << c.named;
    EXPECT_NE(logged[0].find(c.named), std::string::npos) << logged[0];
  }
  logged.clear();
  EXPECT_FALSE(ArgTween::ShakeScale(coin, {{"time", 1}}).IsActive());  // no amount
  EXPECT_FALSE(ArgTween::PunchScale(nullptr, {{"amount", Vector3(1)}}).IsActive());
  EXPECT_EQ(logged.size(), 2u);
  // A refused call must not leave a half-made tween behind in the running list.
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace

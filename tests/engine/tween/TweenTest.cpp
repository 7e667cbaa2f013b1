// Timing of single tweens: durations, loops, delays, speed, time scale, update types, and the
// transform tweens' paths.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Holds the one float that tweens made by Float read and write, so a test can step frames and look
// at value directly.
class TweenTest : public camp::test::EngineTest {
 protected:
  float value = 0;
  // Only the end and the duration are passed in. The start comes from the getter, so value has to
  // be set before the tween reads it. Both lambdas capture the fixture, which means two tweens
  // made here write the same float.
  Tween Float(float to, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration);
  }
  static Transform& NewTransform() { return GameObject::Create("T")->transform(); }
};

TEST_F(TweenTest, EndsAtTheFrameThatReachesItsDurationAndCompletesOnce) {
  int completed = 0;
  Tween t = Float(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  // At 60 frames per second this is 0.5 s of 1 s, so the linear tween from 0 to 10 stands at 5.
  Frames(30);
  EXPECT_FLOAT_EQ(value, 5);
  Frames(29);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(completed, 0);
  Frames(1);  // frame 60: 1 s
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(t.IsActive());
  // Runs on past the end to show that a finished tween does not complete a second time.
  Frames(5);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
  value = 0.1f;
  Float(0.35f, 1);
  Frames(30);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75 of the way, and the way from 0.1 to 0.35 is 0.25
  // long, which gives 0.2875.
  EXPECT_FLOAT_EQ(value, 0.1f + 0.25f * 0.75f);
  Frames(30);
  EXPECT_EQ(value, 0.35f);  // not 0.1 + (0.35 - 0.1) * 1, which rounds off
}

// One row of the loop table. The loop count includes the first pass, so 3 loops of 1 s end at
// frame 180; -1 repeats without end.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  int frames;     // at 60 frames per second, duration 1 s, linear 0 -> 10
  float expected;
  bool active;
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// The active flag is checked along with the value, because a restart loop at its end and a single
// finished pass both show 10.
TEST_P(TweenLoopTest, RepetitionsFollowTheirLoopType) {
  const LoopCase c = GetParam();
  Tween t = Float(10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
  Frames(c.frames);
  EXPECT_NEAR(value, c.expected, 1e-4f) << c.name;
  EXPECT_EQ(t.IsActive(), c.active) << c.name;
}

// Frame 90 is 1.5 s, half way through the second pass: Restart gives 5 and Incremental 10 + 5 =
// 15. Yoyo at frame 75 is a quarter of the way back, 10 - 2.5 = 7.5. Frame 615 is 10.25 s, ten
// passes and a quarter: Restart gives 2.5 and Incremental 100 + 2.5 = 102.5.
INSTANTIATE_TEST_SUITE_P(
    All, TweenLoopTest,
    ::testing::Values(LoopCase{"restart mid second", 3, LoopType::Restart, 90, 5, true},
                      LoopCase{"restart end", 3, LoopType::Restart, 180, 10, false},
                      LoopCase{"yoyo going back", 2, LoopType::Yoyo, 75, 7.5f, true},
                      LoopCase{"yoyo ends at the start", 2, LoopType::Yoyo, 120, 0, false},
                      LoopCase{"incremental mid second", 3, LoopType::Incremental, 90, 15, true},
                      LoopCase{"incremental end", 3, LoopType::Incremental, 180, 30, false},
                      LoopCase{"endless restart", -1, LoopType::Restart, 615, 2.5f, true},
                      LoopCase{"endless incremental", -1, LoopType::Incremental, 615, 102.5f, true}),
    [](const auto& test) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so the blanks
      // of the readable name are replaced.
      std::string n = test.param.name;
      for (char& ch : n) if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
  int updates = 0;
  Float(10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { ++updates; });
  // The delay of 0.5 s lasts 30 frames; after 29 of them no update callback may have run.
  Frames(29);
  EXPECT_EQ(updates, 0);
  value = 4;  // changed during the delay: the tween starts from here
  // Frame 30 ends the delay with no tween time spent yet, so the value is still the new start of
  // 4. Half a second later it is 4 + (10 - 4) * 0.5 = 7; a start read at creation would have given
  // 5.
  Frames(1);
  EXPECT_FLOAT_EQ(value, 4);
  Frames(30);
  EXPECT_FLOAT_EQ(value, 7);
  Frames(30);
  EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, SpeedBasedDurationsComeFromTheDistance) {
  Transform& mover = NewTransform();
  // With SetSpeedBased the last number is a speed in units per second, not a duration: 10 units at
  // 5 per second take 2 s. For the rotation below it is degrees per second.
  Tween move = Tweens::Move(&mover, Vector3(10, 0, 0), 5).SetSpeedBased().SetEase(Ease::Linear);
  Transform& spinner = NewTransform();
  Tween turn = Tweens::LocalRotate(&spinner, Vector3(0, 90, 0), 200).SetSpeedBased().SetEase(Ease::Linear);
  Frames(27);  // 0.45 s: 90 degrees at 200 per second
  EXPECT_FALSE(turn.IsActive());
  EXPECT_NEAR(spinner.localEulerAngles().y, 90, 1e-3f);
  Frames(33);  // 1 s
  EXPECT_NEAR(mover.position().x, 5, 1e-4f);
  // Frame 119 of 120, the last one in which the move may still be running.
  Frames(59);
  EXPECT_TRUE(move.IsActive());
  Frames(1);  // 2 s: 10 units at 5 per second
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(mover.position(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, IgnoringTimeScaleKeepsRunningWhileTheGameIsPaused) {
  float unscaled = 0;
  Tween scaledTween = Float(1, 0.5f);
  Tween unscaledTween =
      Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.5f).SetUpdate(true);
  bool called = false;
  Tweens::DelayedCall(0.5f, [&] { called = true; });  // delayed calls ignore the time scale by default
  // Set after all three are created and before any frame runs, so none of them has advanced when
  // the scaled time stops.
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(scaledTween.IsActive());
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_FALSE(unscaledTween.IsActive());
  EXPECT_TRUE(called);
  // The scaled tween needs its full 30 frames from here, which shows that the paused frames used
  // up none of its duration.
  Time::SetTimeScale(1);
  Frames(30);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, FixedTweensAdvanceInPhysicsSteps) {
  Transform& platform = NewTransform();
  Tween up = Tweens::MoveY(&platform, 2, 0.1f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
  Frames(3);  // 0.05 s: two physics steps of 0.02 s so far
  // Two steps are 0.04 s of 0.1 s, so 0.4 of the 2 units. Advancing by frame time would have given
  // 0.05 s and a height of 1.
  EXPECT_NEAR(platform.position().y, 0.8f, 1e-4f);
  Frames(3);  // 0.1 s: five steps
  EXPECT_FALSE(up.IsActive());
  EXPECT_EQ(platform.position().y, 2.0f);
}

TEST_F(TweenTest, LateTweensRunAfterTheNormalOnes) {
  std::vector<int> order;
  // The late call is created first on purpose: if creation order decided, the result would be 2,
  // 1.
  Tweens::DelayedCall(0, [&] { order.push_back(2); }).SetUpdate(UpdateType::Late);
  Tweens::DelayedCall(0, [&] { order.push_back(1); });
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TweenTest, LaterTweensOfTheSameValueWinTheirCommonFrame) {
  Float(5, 0.5f);
  Float(9, 0.5f);  // made last, so it also writes last
  // Both tweens reach their end in this frame, so 5 and 9 are both written and the order of the
  // writes decides what remains.
  Frames(30);
  EXPECT_EQ(value, 9.0f);
}

TEST_F(TweenTest, IntegerTweensRoundEachStep) {
  int count = 10;
  std::vector<int> seen;
  Tweens::ToInt([&] { return count; }, [&](int v) { count = v; seen.push_back(v); }, 0, 1).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_EQ(count, 8);  // 7.5 rounds to 8
  Frames(45);
  EXPECT_EQ(count, 0);
  // The first frame computes 10 - 10 / 60, about 9.83, which rounds to 10; cutting off the
  // fraction would have given 9.
  EXPECT_EQ(seen.front(), 10);
}

// One row of the rotation table. For LocalAxisAdd the end is an amount to add to the start, not a
// target.
struct RotationCase {
  const char* name;
  RotateMode mode;
  Vector3 start, end;  // local Euler degrees
  int frames;          // of a 1 s linear tween
  float expectedYaw;
};

class TweenRotationTest : public TweenTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(TweenRotationTest, RotateModesTakeTheirWay) {
  const RotationCase c = GetParam();
  Transform& t = NewTransform();
  t.SetLocalEulerAngles(c.start);
  Tweens::LocalRotate(&t, c.end, 1, c.mode).SetEase(Ease::Linear);
  Frames(c.frames);
  // Compares the angle between two rotations instead of Euler numbers, since one rotation has many
  // Euler forms: a yaw of -90 and one of 270 count as equal here.
  EXPECT_NEAR(math::Angle(t.localRotation(), math::Euler(Vector3(0, c.expectedYaw, 0))), 0, 0.05f) << c.name;
}

// Fast treats 270 as -90, the shorter way, so half time is -45. FastBeyond360 really turns 720
// degrees: a quarter of the time is 180, and half is 360, which looks like 0. LocalAxisAdd starts
// at 30 and adds half of -90, giving -15.
INSTANTIATE_TEST_SUITE_P(
    All, TweenRotationTest,
    ::testing::Values(RotationCase{"shortest goes back", RotateMode::Fast, {0, 0, 0}, {0, 270, 0}, 30, -45},
                      RotationCase{"shortest end", RotateMode::Fast, {0, 0, 0}, {0, 270, 0}, 60, 270},
                      RotationCase{"beyond 360 turns twice", RotateMode::FastBeyond360, {0, 0, 0}, {0, 720, 0}, 15, 180},
                      RotationCase{"beyond 360 is a full turn at half time", RotateMode::FastBeyond360, {0, 0, 0}, {0, 720, 0}, 30, 0},
                      RotationCase{"axis add from where it is", RotateMode::LocalAxisAdd, {0, 30, 0}, {0, -90, 0}, 30, -15}),
    [](const auto& test) {
      std::string n = test.param.name;
      for (char& ch : n) if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(TweenTest, IncrementalAxisAddKeepsTurningAboutTheLocalAxis) {
  Transform& sun = NewTransform();
  sun.SetLocalEulerAngles(Vector3(0, 90, 0));  // its forward axis is world +x
  Tweens::LocalRotate(&sun, Vector3(0, 0, -90), 2, RotateMode::LocalAxisAdd)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Frames(300);  // 5 s: two and a half repetitions, -225 degrees about forward
  // The local turn stands on the right of the product, so it is applied about the object's own
  // axis; swapped, it would turn about the parent's axis.
  const Quaternion expected = math::Euler(Vector3(0, 90, 0)) * math::Euler(Vector3(0, 0, -225));
  EXPECT_NEAR(math::Angle(sun.localRotation(), expected), 0, 0.05f);
  // Turning about forward must leave forward itself unchanged, so this catches an axis that drifts
  // over the repetitions.
  EXPECT_NEAR(glm::dot(sun.forward(), Vector3(1, 0, 0)), 1, 1e-4f);
}

TEST_F(TweenTest, LocalJumpArcsAboveTheStraightPath) {
  Transform& t = NewTransform();
  // Height 2, two jumps, 1 s in all, so each arc takes 30 frames and peaks after 15. By then x has
  // covered a quarter of its 2 units, 0.5.
  Tween jump = Tweens::LocalJump(&t, Vector3(2, 0, 0), 2, 2, 1).SetEase(Ease::Linear);
  Frames(15);  // top of the first of two arcs
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(t.localPosition().y, 2, 1e-4f);
  Frames(15);  // between the arcs
  EXPECT_NEAR(t.localPosition().y, 0, 1e-4f);
  Frames(30);
  EXPECT_FALSE(jump.IsActive());
  EXPECT_EQ(t.localPosition(), Vector3(2, 0, 0));
}

TEST_F(TweenTest, LookAtTurnsTowardsThePointAndMoveAxisLeavesOtherAxesFree) {
  Transform& t = NewTransform();
  Tweens::LookAt(&t, Vector3(5, 0, 0), 0.3f);
  Tweens::MoveY(&t, -4, 1);
  Frames(18);
  // After 0.3 s the default ease has already lowered the object by 0.51 * 4, about 2 units, yet it
  // faces exactly +x. The direction therefore comes from where the object stood at the start, not
  // from where it is now.
  EXPECT_NEAR(glm::dot(t.forward(), Vector3(1, 0, 0)), 1, 1e-5f);
  t.SetPosition(Vector3(3, t.position().y, 0));  // someone else moves x meanwhile
  // Completes the 60 frames of MoveY. The x of 3 survives only if the tween writes nothing but y.
  Frames(42);
  EXPECT_EQ(t.position(), Vector3(3, -4, 0));
}

}  // namespace

namespace {

// Moves, local moves and scales in a single play take the step's short path; a twin of each that
// cannot (it has an OnUpdate) must land on the same value in every frame, under a turned and scaled
// parent, with a delay and with each ease family; a short-path move given loops once running
// follows them.
TEST_F(TweenTest, ShortPathOfTransformTweensMatchesTheGeneralPath) {
  // Turned and unevenly scaled, so a world-space move has to be converted into local space and any
  // difference between the two paths in doing so shows.
  Transform& parent = NewTransform();
  parent.SetPosition({1, 2, 3});
  parent.SetEulerAngles({0, 30, 10});
  parent.SetLocalScale({2, 1, 0.5f});
  using Make = Tween (*)(Transform*, float);
  // Lambdas without captures convert to plain function pointers, which lets the three kinds share
  // one array.
  const Make kinds[] = {
      [](Transform* t, float d) { return Tweens::Move(t, {4, -1, 2}, d); },
      [](Transform* t, float d) { return Tweens::LocalMove(t, {-3, 5, 1}, d); },
      [](Transform* t, float d) { return Tweens::Scale(t, 2.5f, d); },
  };
  for (const Ease ease : {Ease::OutQuad, Ease::Linear, Ease::InOutSine, Ease::OutBack}) {
    for (const Make make : kinds) {
      Transform& fast = NewTransform();
      Transform& general = NewTransform();
      // Passing false keeps the local values, so both twins begin at the same local position and
      // scale.
      fast.SetParent(&parent, false);
      general.SetParent(&parent, false);
      make(&fast, 0.7f).SetDelay(0.1f).SetEase(ease);
      make(&general, 0.7f).SetDelay(0.1f).SetEase(ease).OnUpdate([] {});
      // Delay and duration together take 0.8 s, or 48 frames, so the comparison also covers the
      // delay and the frames after the end.
      for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        // Exact equality is meant: the two paths have to round alike, not just come close.
        ASSERT_EQ(fast.localPosition(), general.localPosition()) << "frame " << frame;
        ASSERT_EQ(fast.localScale(), general.localScale()) << "frame " << frame;
      }
    }
  }
  Transform& looped = NewTransform();
  Tween move = Tweens::LocalMove(&looped, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
  Frames(3);  // started: on the short path
  // Changes a tween that is already under way. The first pass ends at 0.5 s, and at 0.75 s the
  // second is half way back from 1, at 0.5.
  move.SetLoops(2, LoopType::Yoyo);
  Frames(42);  // 0.75 s: half way back
  EXPECT_NEAR(looped.localPosition().x, 0.5f, 1e-4f);
}

}  // namespace

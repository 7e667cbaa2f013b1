// Stopping tweens: kill versus complete, by handle, target and id; destroyed and null targets;
// callbacks that change the tweens while they run; waiting for a tween in a routine.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

class TweenControlTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Debug::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
  }
  void TearDown() override {
    Debug::SetSink(nullptr);
    EngineTest::TearDown();
  }
  static Transform& NewTransform(const char* name = "T") { return GameObject::Create(name)->transform(); }
  std::vector<std::string> warnings;
};

TEST_F(TweenControlTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
  Transform& a = NewTransform();
  Transform& b = NewTransform();
  int completedA = 0, completedB = 0;
  Tween ta = Tweens::Move(&a, Vector3(10, 0, 0), 1).SetEase(Ease::Linear).OnComplete([&] { ++completedA; });
  Tween tb = Tweens::Move(&b, Vector3(10, 0, 0), 1).SetEase(Ease::Linear).OnComplete([&] { ++completedB; });
  Frames(30);
  ta.Kill();
  tb.Complete();
  tb.Complete();  // a finished handle is inert
  Frames(60);
  EXPECT_NEAR(a.position().x, 5, 1e-4f);
  EXPECT_EQ(completedA, 0);
  EXPECT_EQ(b.position().x, 10.0f);
  EXPECT_EQ(completedB, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
}

TEST_F(TweenControlTest, ByTargetReachesEveryTweenOfThatTargetOnly) {
  Transform& t = NewTransform();
  Transform& other = NewTransform();
  int completed = 0;
  Tweens::Move(&t, Vector3(1, 0, 0), 1);
  Tweens::Scale(&t, 2.0f, 1).OnComplete([&] { ++completed; });
  Tween untouched = Tweens::Scale(&other, 2.0f, 1);
  Frames(1);
  EXPECT_TRUE(Tweens::IsTweening(&t));
  EXPECT_EQ(Tweens::Complete(&t), 2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(t.position().x, 1.0f);
  EXPECT_EQ(t.localScale(), Vector3(2));
  EXPECT_FALSE(Tweens::IsTweening(&t));
  EXPECT_EQ(Tweens::Kill(&t), 0);
  EXPECT_TRUE(untouched.IsActive());
}

TEST_F(TweenControlTest, IdsAreGlobalAcrossTargets) {
  float timerA = 0.1f, timerB = 0.1f, other = 0;
  auto timer = [](float& v) { return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 0.001f, 2); };
  timer(timerA).SetId("collectTimer");
  timer(timerB).SetId("collectTimer");
  Tween unrelated = timer(other).SetId("Unlocking");
  int batches = 0;
  Tweens::DelayedCall(0.5f, [&] { ++batches; }).SetId(std::int64_t{3});
  Tween otherKind = Tweens::DelayedCall(0.5f, [&] { batches += 10; }).SetId(std::int64_t{4});
  Frames(10);
  const float frozen = timerA;
  EXPECT_EQ(Tweens::Kill("collectTimer"), 2);
  EXPECT_EQ(Tweens::Kill(std::int64_t{3}), 1);
  Frames(60);
  EXPECT_EQ(timerA, frozen);
  EXPECT_EQ(timerB, frozen);
  EXPECT_TRUE(unrelated.IsActive());
  EXPECT_EQ(batches, 10);
  EXPECT_FALSE(otherKind.IsActive());
}

TEST_F(TweenControlTest, ADestroyedTargetEndsItsTweensQuietly) {
  GameObject* go = GameObject::Create("Doomed");
  int calls = 0;
  Tween move = Tweens::Move(&go->transform(), Vector3(5, 0, 0), 1).OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
  Sequence seq = Tweens::CreateSequence();
  seq.Append(Tweens::Scale(&go->transform(), 3.0f, 0.5f)).AppendCallback([&] { calls += 100; });
  Frames(2);
  Destroy(go);
  Frames(1);  // the object goes at the end of this frame
  const int before = calls;
  Frames(60);  // must not touch the freed transform (the sanitizer build checks)
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(calls, before + 100);  // the sequence goes on without its dead tween
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenControlTest, ANullTargetIsANoOpWithAWarning) {
  Tween t = Tweens::Move(nullptr, Vector3(1, 0, 0), 1);
  EXPECT_FALSE(t.IsActive());
  t.SetDelay(1).SetEase(Ease::Linear).OnComplete([] {}).Kill();  // calls on it are harmless
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("null"), std::string::npos);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenControlTest, CallbacksMayKillAndMakeTweensWhileTheyRun) {
  Transform& t = NewTransform();
  float v = 0;
  Tween second;
  // On completion: stop everything on the transform (itself included) and start a new tween on it.
  Tweens::Scale(&t, 2.0f, 0.5f).OnComplete([&] {
    Tweens::Kill(&t);
    second = Tweens::Move(&t, Vector3(0, 1, 0), 0.5f).SetEase(Ease::Linear);
  });
  // Kills itself from its own update, once past the middle.
  Tween self = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1).SetEase(Ease::Linear);
  self.OnUpdate([&] { if (v >= 0.5f) self.Kill(); });
  Frames(30);
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(t.position().y, 0.0f);  // made during the step: first advanced at the next one
  Frames(30);
  EXPECT_FALSE(second.IsActive());
  EXPECT_EQ(t.position().y, 1.0f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_FALSE(self.IsActive());
}

Routine WaitThenNote(Tween t, std::int64_t& frame) {
  co_await WaitForTween(t);
  frame = Time::frameCount();
}

TEST_F(TweenControlTest, ARoutineCanWaitForATween) {
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  std::int64_t doneAt = 0, killedAt = 0;
  Tween fade = Tweens::Scale(&host->transform(), 0.0f, 0.1f);
  host->StartCoroutine(WaitThenNote(fade, doneAt));
  Tween endless = Tweens::DelayedCall(100, [] {});
  host->StartCoroutine(WaitThenNote(endless, killedAt));
  Frames(10);
  endless.Kill();
  Frames(2);
  // Routines run before tweens in a frame: the routine sees the end one frame later.
  EXPECT_EQ(doneAt, 7);
  EXPECT_EQ(killedAt, 11);
}

}  // namespace

// The stop target is moved off the transform the tween writes; the transform's object then goes.
TEST_F(TweenControlTest, AMoveWithAnotherStopTargetEndsWithTheObjectItWrites) {
  Transform& moved = NewTransform("Moved");
  Transform& other = NewTransform("Other");
  Tween t = Tweens::Move(&moved, Vector3(5, 0, 0), 1);
  t.SetTarget(&other.gameObject());
  Frames(2);
  Destroy(&moved.gameObject());
  Frames(10);  // would write the freed transform
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(&other.gameObject()));
}

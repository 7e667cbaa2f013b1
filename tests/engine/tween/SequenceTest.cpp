// Timelines: append, join, insert, intervals and callbacks, at the frame their time falls in.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SequenceTest : public camp::test::EngineTest {
 protected:
  // The reference stays valid only as long as the object that owns the transform.
  static Transform& NewTransform() { return GameObject::Create("T")->transform(); }
};

TEST_F(SequenceTest, ACallbackAfterIntervalsFiresAtExactlyItsFrame) {
  std::vector<std::int64_t> fired;
  Sequence seq = Tweens::CreateSequence();
  seq.AppendInterval(0.5f).AppendInterval(0.3f).AppendCallback([&] { fired.push_back(Time::frameCount()); });
  // Inserted at an absolute time, so it fires first although it was added last, and the duration
  // stays at 0.5 + 0.3 = 0.8 s.
  seq.InsertCallback(0.25f, [&] { fired.push_back(Time::frameCount()); });
  EXPECT_FLOAT_EQ(seq.Duration(), 0.8f);
  Frames(60);
  // 0.8 * 60 = 48: rounding in the summed float intervals must not push the callback to frame 49.
  EXPECT_EQ(fired, (std::vector<std::int64_t>{15, 48}));  // 0.25 s and 0.8 s at 60 frames per second
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AppendedTweensStartFromWhereThePreviousOneLeftThem) {
  Transform& camera = NewTransform();
  bool done = false;
  // The items begin at 0, 0.75, 2.25 and 3.25 s, and the closing callback falls at 4.75 s.
  Tweens::CreateSequence()
      .AppendInterval(0.75f)
      .Append(Tweens::Move(&camera, Vector3(0, 0, -15), 1.5f).SetEase(Ease::InOutSine))
      .AppendInterval(1)
      .Append(Tweens::Move(&camera, Vector3(4, 0, 0), 1.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { done = true; });
  Frames(45);  // 0.75 s: the first move has not begun
  EXPECT_EQ(camera.position(), Vector3(0));
  Frames(135);  // 3.0 s: first move done, pause under way
  EXPECT_EQ(camera.position(), Vector3(0, 0, -15));
  Frames(60);  // 4.0 s: halfway through the second move, which started at (0, 0, -15)
  EXPECT_NEAR(camera.position().x, 2, 1e-4f);
  // Proves the start is read when the item's turn comes. Had it been read when the sequence was
  // built, z would run from 0 to 0 instead of passing -7.5.
  EXPECT_NEAR(camera.position().z, -7.5f, 1e-4f);
  // Frame 284 is just short of 4.75 s, so the callback must still be waiting; frame 285 reaches
  // it.
  Frames(44);
  EXPECT_FALSE(done);
  Frames(1);  // 4.75 s
  EXPECT_TRUE(done);
  EXPECT_EQ(camera.position(), Vector3(4, 0, 0));
}

TEST_F(SequenceTest, JoinAndInsertPlayAlongsideTheTimeline) {
  Transform& t = NewTransform();
  float alpha = 1;
  bool released = false;
  // Join starts with the last appended tween, at 0.5 s, while Insert takes its time from the start
  // of the sequence. Neither moves the end, so the callback comes at 0.5 + 1 = 1.5 s, frame 90.
  Tweens::CreateSequence()
      .AppendInterval(0.5f)
      .Append(Tweens::MoveY(&t, 100, 1).SetEase(Ease::Linear))
      .Join(Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1).SetEase(Ease::Linear))
      .Insert(0, Tweens::Scale(&t, 2.0f, 0.25f).SetEase(Ease::Linear))
      .AppendCallback([&] { released = true; });
  Frames(15);
  EXPECT_EQ(t.localScale(), Vector3(2));
  Frames(45);  // 1.0 s: half of the drift and of the fade
  EXPECT_NEAR(t.position().y, 50, 1e-3f);
  EXPECT_NEAR(alpha, 0.5f, 1e-5f);
  Frames(30);
  EXPECT_TRUE(released);
  EXPECT_EQ(alpha, 0.0f);
}

TEST_F(SequenceTest, KillStopsItsItemsAndCompleteRunsThemToTheEnd) {
  Transform& a = NewTransform();
  Transform& b = NewTransform();
  int callbacks = 0;
  Sequence killed = Tweens::CreateSequence();
  Tween inner = Tweens::Scale(&a, 0.0f, 1);
  // The test keeps its own handle to the inner tween to see that killing the sequence ends the
  // item too.
  killed.Append(inner).AppendCallback([&] { ++callbacks; });
  Sequence completed = Tweens::CreateSequence().SetId("panel");
  completed.Append(Tweens::Scale(&b, 0.0f, 1)).AppendCallback([&] { callbacks += 10; }).OnComplete([&] { callbacks += 100; });
  Frames(30);
  killed.Kill();
  EXPECT_FALSE(inner.IsActive());
  // The count is 1 because the sequence alone carries the id; its item is finished through it.
  EXPECT_EQ(Tweens::Complete("panel"), 1);
  EXPECT_EQ(b.localScale(), Vector3(0));
  Frames(60);
  // 10 from the completed sequence's callback plus 100 from its OnComplete. The killed one would
  // have added 1, even though the frames run well past its end.
  EXPECT_EQ(callbacks, 110);
  EXPECT_GT(a.localScale().x, 0.0f);
}

TEST_F(SequenceTest, RefusesItemsOnceItPlays) {
  Transform& t = NewTransform();
  Sequence seq = Tweens::CreateSequence();
  seq.AppendInterval(1);
  // One frame is enough for the sequence to count as started, which closes it to new items.
  Frames(1);
  Tween late = Tweens::Scale(&t, 3.0f, 0.1f);
  seq.Append(late);  // refused with a warning: the tween stays on its own
  int extra = 0;
  seq.AppendCallback([&] { ++extra; });
  // Neither refused item may lengthen the timeline.
  EXPECT_FLOAT_EQ(seq.Duration(), 1);
  Frames(10);
  // The refused tween needs 6 frames for its 0.1 s and finishes by itself, so a refusal does not
  // kill it.
  EXPECT_EQ(t.localScale(), Vector3(3));
  // Runs past the sequence's full second, so a callback accepted by mistake would have fired.
  Frames(60);
  EXPECT_EQ(extra, 0);
}

}  // namespace

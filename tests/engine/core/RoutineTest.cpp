/*
 * Checks when a behaviour's coroutines first run, which frame resumes them and what ends them. The
 * routines report through references to the test's local variables, so those must stay alive for
 * as long as a routine can still be resumed. Frames supplies the passing of time, and tick counts
 * or recorded frame numbers show when each wait was over.
 */
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

class RoutineTest : public camp::test::EngineTest {};

// Never finishes by itself: one tick comes from the start and one from each resume, so three
// frames give four.
Routine Counter(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

Routine Waiter(std::vector<std::int64_t>& frames, float seconds) {
  frames.push_back(Time::frameCount());
  co_await WaitForSeconds{seconds};
  frames.push_back(Time::frameCount());
}

TEST_F(RoutineTest, StartingRunsToTheFirstWaitThenOncePerFrame) {
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  int ticks = 0;
  host->StartCoroutine(Counter(ticks));
  EXPECT_EQ(ticks, 1);
  Frames(3);
  EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineTest, SecondsWaitResumesAtTheFirstFrameThatReachesIt) {
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  std::vector<std::int64_t> frames;
  host->StartCoroutine(Waiter(frames, 0.5f));
  Frames(40);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], 30);  // 30 / 60 s = 0.5 s
}

TEST_F(RoutineTest, SurvivesDisablingEndsWithDeactivationAndNeverResumesOnADestroyedObject) {
  GameObject* go = GameObject::Create("H");
  auto* host = go->AddComponent<Host>();
  int ticks = 0;
  RoutineHandle h = host->StartCoroutine(Counter(ticks));
  // Disabling the component leaves the routine running; deactivating its object ends it for good,
  // and reactivation does not bring it back.
  host->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(ticks, 2);
  go->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(ticks, 2);

  int other = 0;
  host->StartCoroutine(Counter(other));
  Destroy(go);
  Frames(3);
  EXPECT_EQ(other, 2);  // resumed once more at step 6 of the frame whose end destroys it
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

Routine Child(int& step) {
  co_await WaitForSeconds{0.1f};
  step = 1;
}

Routine Parent(Behaviour& host, int& step, bool& done) {
  co_await host.StartCoroutine(Child(step));
  // Stays false if the parent resumes before the child has set step.
  done = step == 1;
}

TEST_F(RoutineTest, ARoutineCanWaitForAnother) {
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  int step = 0;
  bool done = false;
  host->StartCoroutine(Parent(*host, step, done));
  // Ten frames are about 0.167 s, enough for the child's 0.1 s wait.
  Frames(10);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
  GameObject* go = GameObject::Create("H");
  auto* host = go->AddComponent<Host>();
  go->SetActive(false);
  int ticks = 0;
  // The refused start returns a handle that tests false, and the body does not run even up to its
  // first wait.
  EXPECT_FALSE(host->StartCoroutine(Counter(ticks)));
  EXPECT_EQ(ticks, 0);
}

}  // namespace

namespace {

// Takes a pointer because the handle is assigned only after this routine has started; the first
// wait gives the caller time to fill it in before it is read.
Routine WaitFor(RoutineHandle* other, std::int64_t& resumedAt) {
  co_await NextFrame{};
  co_await *other;
  resumedAt = Time::frameCount();
}

Routine Short(std::int64_t& endedAt) {
  co_await NextFrame{};
  co_await NextFrame{};
  endedAt = Time::frameCount();
}

}  // namespace

// The waiter was started first, so it is checked before the awaited routine ends in step 6.
TEST_F(RoutineTest, AWaiterStartedFirstResumesInTheStepTheAwaitedRoutineEnds) {
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  RoutineHandle awaited;
  std::int64_t resumedAt = -1, endedAt = -1;
  host->StartCoroutine(WaitFor(&awaited, resumedAt));
  awaited = host->StartCoroutine(Short(endedAt));
  Frames(5);
  // Without this check, two values still at -1 would compare equal and pass.
  ASSERT_GT(endedAt, 0);
  EXPECT_EQ(resumedAt, endedAt);
}

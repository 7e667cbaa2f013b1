/*
 * Drives named delayed calls from request to execution: a behaviour exposes its methods by name
 * through reflection, Invoke queues them with a delay, and Frames moves the clock until they fall
 * due. Each method appends its name and the current frame number to a shared list, so a single
 * comparison checks both order and timing. The fixture empties that list and makes a fresh caller
 * once the base set-up has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

class Caller : public Behaviour {
 public:
  void A() { gCalls.push_back("A@" + std::to_string(Time::frameCount())); }
  void B() { gCalls.push_back("B@" + std::to_string(Time::frameCount())); }
  void Again() {
    gCalls.push_back("Again@" + std::to_string(Time::frameCount()));
    // A zero delay does not run in the same pass: queued at frame 2, A runs at frame 3.
    Invoke("A", 0);
  }
  static void Reflect(TypeBuilder<Caller>& t) {
    t.Base<Behaviour>().Method("A", &Caller::A).Method("B", &Caller::B).Method("Again", &Caller::Again);
  }
};

const bool kRegistered = RegisterType<Caller>("DelayedCaller");

class DelayedCallsTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gCalls.clear();
    caller = GameObject::Create("C")->AddComponent<Caller>();
  }
  Caller* caller = nullptr;
};

// At 60 frames per second frame 2 is at 0.0333 s: calls of 0.03 s and 0.02 s fall due in it together.
TEST_F(DelayedCallsTest, CallsRunInTheOrderTheyFallDueThenInRequestOrder) {
  caller->Invoke("A", 0.03f);
  caller->Invoke("B", 0.02f);
  caller->Invoke("Again", 0.02f);
  // A was requested first but is due at 0.03 s, so it follows B and Again, which tie at 0.02 s and
  // keep their request order.
  Frames(4);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"B@2", "Again@2", "A@2", "A@3"}));  // a call made by a call waits a frame
}

TEST_F(DelayedCallsTest, CancelAndIsInvokingByNameOrAll) {
  caller->Invoke("A", 0.1f);
  caller->Invoke("B", 0.1f);
  EXPECT_TRUE(caller->IsInvoking("A"));
  EXPECT_TRUE(caller->IsInvoking());
  caller->CancelInvoke("A");
  EXPECT_FALSE(caller->IsInvoking("A"));
  EXPECT_TRUE(caller->IsInvoking("B"));
  caller->CancelInvoke();
  EXPECT_FALSE(caller->IsInvoking());
  Frames(10);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(DelayedCallsTest, UnknownOperationIsLoggedAndCallsOnInactiveOrDestroyedTargetsAreDropped) {
  camp::test::LogCapture log;
  caller->Invoke("Missing", 0);
  EXPECT_TRUE(log.Contains("Trying to Invoke method: DelayedCaller.Missing couldn't be called."));
  EXPECT_FALSE(caller->IsInvoking());

  caller->Invoke("A", 0.05f);
  caller->gameObject().SetActive(false);
  Caller* other = GameObject::Create("D")->AddComponent<Caller>();
  other->Invoke("B", 0.05f);
  Destroy(&other->gameObject());
  // Five frames reach about 0.083 s, past both 0.05 s delays, so an empty list means dropped calls
  // and not calls still waiting.
  Frames(5);
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace

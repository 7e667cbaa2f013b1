/*
 * Runs a component that writes one trace line from FixedUpdate and one from Update for two frames,
 * then compares the captured lines as exact JSON text. The extra field "ft" appears on the physics
 * line alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "engine/media/TraceCapture.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Writer : public Behaviour {
 public:
  void FixedUpdate() override { Trace::Write("test", {{"in", "fixed"}}); }
  void Update() override { Trace::Write("test", {{"in", "update"}}); }
};

class TraceTimeTest : public camp::test::EngineTest {};

// At 60 frames per second frame 2 (t = 0.0333) runs the physics step of t = 0.02.
TEST_F(TraceTimeTest, LinesOfAPhysicsStepCarryTheFramesTimeAndTheStepsOwn) {
  GameObject::Create("W")->AddComponent<Writer>();
  camp::test::TraceCapture trace;
  Frames(2);
  const std::vector<Json> lines = trace.Lines();
  // Frame 1 (t = 0.0167) comes before the first physics step at 0.02, so it gives one line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].dump(), R"({"t":0.0167,"f":1,"ev":"test","in":"update"})");
  EXPECT_EQ(lines[1].dump(), R"({"t":0.0333,"f":2,"ev":"test","in":"fixed","ft":0.02})");
  EXPECT_EQ(lines[2].dump(), R"({"t":0.0333,"f":2,"ev":"test","in":"update"})");
}

}  // namespace

// A window's clock (real elapsed time per frame) and the step observer its inspector times with.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "support/EngineFixture.h"

namespace {

using engine::Runtime;
using engine::Time;

class FrameClockTest : public camp::test::EngineTest {};

TEST_F(FrameClockTest, RealElapsedTimeAdvancesTheClockAndOwesPhysicsSteps) {
  Runtime::AdvanceClockBy(0.05);
  Runtime::Frame();
  EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 0.05);
  EXPECT_FLOAT_EQ(Time::fixedTime(), 0.04f);  // two whole 0.02 s steps
  Runtime::AdvanceClockBy(-1);
  Runtime::AdvanceClockBy(std::nan(""));
  EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 0.05);
  EXPECT_EQ(Time::frameCount(), 3);
}

std::vector<int> gSteps;

TEST_F(FrameClockTest, StepObserverHearsTheNineStepsInOrderThenTheEnd) {
  gSteps.clear();
  Runtime::SetStepObserver([](int step) { gSteps.push_back(step); });
  Frames(1);
  Runtime::SetStepObserver(nullptr);
  Frames(1);
  EXPECT_EQ(gSteps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

}  // namespace

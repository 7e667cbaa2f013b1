#pragma once
// Starts a clean run for each test and ends it afterwards.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace camp::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::BeginRun(); }
  void TearDown() override { engine::Runtime::EndRun(); }
  /// Runs `n` whole frames.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Step();
  }
};

}  // namespace camp::test

// Run-reset statics: every run starts from the values the program started with.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace {

// Two values of one type, a string and a handle: each goes back to its own initial value.
struct Counters {
  static inline int first = 3;
  static inline int second = 7;
  static inline std::string name = "start";
  static inline engine::Ref<engine::GameObject> object;
  static inline const bool registered = engine::Statics::ResetEachRun(first, second, name, object);
};

TEST(StaticsTest, ResetEachRunGivesEveryValueBackItsInitialValueAtTheNextRun) {
  ASSERT_TRUE(Counters::registered);
  engine::Runtime::BeginRun();
  Counters::first = 10;
  Counters::second = 20;
  Counters::name = "changed";
  Counters::object = engine::GameObject::Create("Kept");
  engine::Runtime::EndRun();
  engine::Runtime::BeginRun();
  EXPECT_EQ(Counters::first, 3);
  EXPECT_EQ(Counters::second, 7);
  EXPECT_EQ(Counters::name, "start");
  EXPECT_EQ(Counters::object.Get(), nullptr);
  engine::Runtime::EndRun();
}

}  // namespace

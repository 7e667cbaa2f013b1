// The shipped walking scene, run as the game runs it: once warm, its frames make no heap
// allocation, with or without a trace being written. Also checks that the process-wide counter
// sees every kind of allocation, so a zero means something.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Trace.h"
#include "engine/packages/Joystick.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace {

using camp::heap::Allocations;
using engine::Joystick;
using engine::Runtime;

// Keeps the compiler from removing an allocation whose result is never read.
void* volatile gSink;
template <class T>
T* Keep(T* p) {
  gSink = p;
  return p;
}

TEST(AllocationCounter, CountsEveryFormOfHeapAllocation) {
  struct alignas(64) Line {
    char bytes[64];
  };
  const std::vector<std::pair<const char*, void (*)()>> forms = {
      {"new", [] { delete Keep(new int(1)); }},
      {"new[]", [] { delete[] Keep(new int[8]); }},
      {"aligned new", [] { delete Keep(new Line); }},
      {"aligned new[]", [] { delete[] Keep(new Line[4]); }},
      {"nothrow new", [] { delete Keep(new (std::nothrow) int(1)); }},
      {"malloc", [] { std::free(Keep(std::malloc(24))); }},
      {"calloc", [] { std::free(Keep(std::calloc(3, 8))); }},
      {"realloc of null", [] { std::free(Keep(std::realloc(nullptr, 24))); }},
      {"aligned_alloc", [] { std::free(Keep(std::aligned_alloc(64, 128))); }},
      {"a C library's own allocation", [] { std::free(Keep(::strdup("camp"))); }},
  };
  for (const auto& [name, allocate] : forms) {
    const long long before = Allocations();
    allocate();
    EXPECT_EQ(Allocations() - before, 1) << name;
  }
  void* grown = std::malloc(8);
  const long long before = Allocations();
  grown = std::realloc(grown, 1 << 20);
  EXPECT_EQ(Allocations() - before, 1) << "realloc that grows";
  std::free(grown);
}

// The walking scene of assets/scenes with the project's settings, walked by the stick as a player
// walks it: north off the ground's edge into the basin, then round a square there, swimming.
class WalkingFrameTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    _savedSettings = engine::ProjectSettings::Current();
    engine::AssetDatabase::SetRoot(CAMP_TEST_ASSETS);
    engine::AssetDatabase::LoadProjectSettings();
    if (GetParam()) {
      _trace = std::tmpfile();
      ASSERT_NE(_trace, nullptr);
      engine::Trace::OpenStream(_trace);
    }
    Runtime::BeginRun();
    engine::SceneManager::LoadSceneNow("scenes/walk");
  }
  void TearDown() override {
    Runtime::EndRun();
    if (_trace) {
      engine::Trace::Close();
      std::fclose(_trace);
    }
    engine::ProjectSettings::Current() = _savedSettings;
  }
  // Frame `i` of the walk (60 frames per second): 2.5 s north, then legs of 1 s east, north,
  // standing still, west, south and standing still (the animator's parameters change).
  static void WalkFrame(int i) {
    static const engine::Vector2 kLegs[] = {{1, 0}, {0, 1}, {0, 0}, {-1, 0}, {0, -1}, {0, 0}};
    constexpr int kNorth = 150;
    Joystick::Feed(i < kNorth ? engine::Vector2(0, 1) : kLegs[(i - kNorth) / 60 % 6]);
    Runtime::Step();
  }
  // Bytes of trace written so far (0 without a trace).
  long TraceBytes() const {
    if (!_trace) return 0;
    std::fflush(_trace);
    return std::ftell(_trace);
  }

  engine::ProjectSettings _savedSettings;
  std::FILE* _trace = nullptr;
};

TEST_P(WalkingFrameTest, WarmFramesAllocateNothing) {
  constexpr int kWarmUp = 60;  // the first second: starts, the speed's rise
  constexpr int kFrames = 600;
  for (int i = 0; i < kWarmUp; ++i) WalkFrame(i);
  const long traced = TraceBytes();
  std::vector<int> allocatingFrames;
  for (int i = kWarmUp; i < kWarmUp + kFrames; ++i) {
    const long long before = Allocations();
    WalkFrame(i);
    if (Allocations() != before) allocatingFrames.push_back(i);
  }
  EXPECT_TRUE(allocatingFrames.empty()) << allocatingFrames.size() << " frames allocated, the first is frame "
                                        << allocatingFrames.front();
  // With a trace, the animator's changes were written in those frames.
  if (GetParam()) {
    EXPECT_GT(TraceBytes(), traced);
  }
  // The walk really happened: the player crossed the ground's edge and swims in the basin.
  engine::GameObject* player = engine::GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  const engine::Vector3 at = player->transform().position();
  EXPECT_NEAR(at.y, 0.0f, 0.01f);
  EXPECT_GT(at.z, 10.0f);
  EXPECT_LT(at.z, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(TraceOffAndOn, WalkingFrameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& run) { return run.param ? std::string("WithTrace") : std::string("WithoutTrace"); });

}  // namespace

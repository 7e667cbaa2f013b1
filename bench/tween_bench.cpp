// Frame cost of the tweening library against the same eased-float workload done by libtweeny and by
// a plain array loop, and of transform moves against tweeny over three floats written into the same
// transforms; killing by target; heap use of a warm tween store.
#include <cstdint>  // tweeny needs it and does not include it

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kHosts = 100;           // targets the tweens are bound to
constexpr float kLongDuration = 3600;  // seconds: the tweens stay active while timed
// 50 frames per second: a whole number of milliseconds per frame, which is tweeny's time unit.
constexpr int kFrameRate = 50;
constexpr int kFrameMs = 1000 / kFrameRate;
constexpr double kFrame = 1.0 / kFrameRate;
const RunOptions kRun{1, kFrameRate};

float EndValue(int i) { return 1.0f + static_cast<float>(i % 97) * 0.25f; }

// The eases compared: the default (OutQuad, which the step evaluates inline) and one through the
// general curve table.
enum class Curve { Default, InOutSine };

// N eased float tweens from 0 to EndValue(i), each bound to one of kHosts objects.
struct OurTweens {
  std::vector<float> values;
  std::vector<GameObject*> hosts;
  OurTweens(int count, float duration, Curve curve = Curve::Default) : values(static_cast<std::size_t>(count), 0.0f) {
    for (int h = 0; h < kHosts; ++h) hosts.push_back(GameObject::Create("Host"));
    for (int i = 0; i < count; ++i) {
      float* v = &values[static_cast<std::size_t>(i)];
      Tween t = Tweens::To(hosts[static_cast<std::size_t>(i % kHosts)], [v] { return *v; }, [v](float x) { *v = x; },
                           EndValue(i), duration);
      if (curve == Curve::InOutSine) t.SetEase(Ease::InOutSine);
    }
  }
};

struct TweenyTweens {
  std::vector<tweeny::tween<float>> tweens;
  std::vector<float> values;
  TweenyTweens(int count, float duration, Curve curve = Curve::Default) : values(static_cast<std::size_t>(count), 0.0f) {
    tweens.reserve(static_cast<std::size_t>(count));
    const auto ms = static_cast<std::uint32_t>(duration * 1000);
    for (int i = 0; i < count; ++i) {
      if (curve == Curve::Default)
        tweens.push_back(tweeny::from(0.0f).to(EndValue(i)).during(ms).via(tweeny::easing::quadraticOut));
      else
        tweens.push_back(tweeny::from(0.0f).to(EndValue(i)).during(ms).via(tweeny::easing::sinusoidalInOut));
    }
  }
  void Step() {
    for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(std::int32_t{kFrameMs});
  }
};

// The same easing written as a plain loop over contiguous records, with our step's arithmetic:
// the time since the start as a float, times the stored inverse of the duration.
struct PlainTweens {
  struct Item {
    float from, to;
    double start;
    float duration, invDuration;
  };
  std::vector<Item> items;
  std::vector<float> values;
  double now = 0;
  PlainTweens(int count, float duration) : values(static_cast<std::size_t>(count), 0.0f) {
    for (int i = 0; i < count; ++i) items.push_back({0.0f, EndValue(i), 0.0, duration, 1 / duration});
  }
  void Step() {
    now += kFrame;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      const float local = static_cast<float>(now - it.start);
      if (local >= it.duration) {
        values[i] = it.to;
        continue;
      }
      const float t = local > 0 ? local * it.invDuration : 0.0f;
      values[i] = it.from + (it.to - it.from) * (t * (2 - t));
    }
  }
};

// Runs the versions of a short workload to their ends; they must agree before timings count.
bool SameEndValues(int count, Curve curve) {
  constexpr float kShort = 0.5f;
  Runtime::BeginRun(kRun);
  OurTweens ours(count, kShort, curve);
  TweenyTweens tweeny(count, kShort, curve);
  PlainTweens plain(count, kShort);
  bool same = true;
  constexpr int kFrames = 25;  // 0.5 s
  for (int frame = 1; frame <= kFrames; ++frame) {
    Runtime::Step();
    tweeny.Step();
    plain.Step();
    for (int i = 0; i < count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      // Midway they follow the same curve (tweeny keeps its time in whole milliseconds and its
      // progress as a float, which drifts by a few tenths of a percent); at the end they are identical.
      const float tolerance = frame == kFrames ? 0.0f : 1e-2f * EndValue(i);
      const bool plainToo = curve == Curve::Default;  // the plain loop does OutQuad only
      if (std::abs(ours.values[k] - tweeny.values[k]) > tolerance ||
          (plainToo && std::abs(ours.values[k] - plain.values[k]) > tolerance))
        same = false;
    }
  }
  same = same && Tweens::ActiveCount() == 0;
  Runtime::EndRun();
  return same;
}

void ReportPerTween(benchmark::State& state, long long frames, int count, long long allocations) {
  state.counters["ns/tween"] = benchmark::Counter(static_cast<double>(frames) * count,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_OursFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Curve curve = static_cast<Curve>(state.range(1));
  if (!SameEndValues(count, curve)) {
    state.SkipWithError("end values differ between the tween libraries");
    return;
  }
  Runtime::BeginRun(kRun);
  OurTweens ours(count, kLongDuration, curve);
  for (int i = 0; i < 10; ++i) Runtime::Step();  // warm: every tween started
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    Runtime::Step();
    benchmark::DoNotOptimize(ours.values.data());
    ++frames;
  }
  ReportPerTween(state, frames, count, camp::heap::Allocations() - before);
  Runtime::EndRun();
}
BENCHMARK(BM_OursFrame)->ArgsProduct({{5000, 50000}, {0, 1}})->ArgNames({"tweens", "sine"})->Unit(benchmark::kMicrosecond);

void BM_TweenyFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenyTweens tweeny(count, kLongDuration, static_cast<Curve>(state.range(1)));
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    tweeny.Step();
    benchmark::DoNotOptimize(tweeny.values.data());
    ++frames;
  }
  ReportPerTween(state, frames, count, camp::heap::Allocations() - before);
}
BENCHMARK(BM_TweenyFrame)->ArgsProduct({{5000, 50000}, {0, 1}})->ArgNames({"tweens", "sine"})->Unit(benchmark::kMicrosecond);

void BM_PlainLoopFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PlainTweens plain(count, kLongDuration);
  long long frames = 0;
  for (auto _ : state) {
    plain.Step();
    benchmark::DoNotOptimize(plain.values.data());
    benchmark::ClobberMemory();
    ++frames;
  }
  ReportPerTween(state, frames, count, 0);
}
BENCHMARK(BM_PlainLoopFrame)->ArgName("tweens")->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// ---- transform moves ----------------------------------------------------------------------------

Vector3 EndPoint(int i) { return {EndValue(i), 0.5f * EndValue(i + 1), -EndValue(i + 2)}; }

// N objects at the origin, each moved by a Move tween towards EndPoint(i) (default ease).
struct OurMoves {
  std::vector<Transform*> transforms;
  OurMoves(int count, float duration) {
    for (int i = 0; i < count; ++i) {
      Transform* t = &GameObject::Create("Coin")->transform();
      transforms.push_back(t);
      Tweens::Move(t, EndPoint(i), duration);
    }
  }
};

// Tweeny over the three coordinates of each position, written into the same kind of transforms.
struct TweenyMoves {
  std::vector<tweeny::tween<float, float, float>> tweens;
  std::vector<Transform*> transforms;
  TweenyMoves(int count, float duration) {
    const auto ms = static_cast<std::uint32_t>(duration * 1000);
    tweens.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      transforms.push_back(&GameObject::Create("Coin")->transform());
      const Vector3 end = EndPoint(i);
      tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f).to(end.x, end.y, end.z).during(ms).via(tweeny::easing::quadraticOut));
    }
  }
  void Step() {
    for (std::size_t i = 0; i < tweens.size(); ++i) {
      const auto v = tweens[i].step(std::int32_t{kFrameMs});
      transforms[i]->SetPosition({v[0], v[1], v[2]});
    }
  }
};

// Both run a short workload to its end; the end positions must be identical.
bool SameEndPositions(int count) {
  constexpr float kShort = 0.5f;
  Runtime::BeginRun(kRun);
  OurMoves ours(count, kShort);
  TweenyMoves tweeny(count, kShort);
  bool same = true;
  constexpr int kFrames = 25;
  for (int frame = 1; frame <= kFrames; ++frame) {
    Runtime::Step();
    tweeny.Step();
    for (int i = 0; i < count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const float tolerance = frame == kFrames ? 0.0f : 1e-2f * glm::length(EndPoint(i));
      if (glm::length(ours.transforms[k]->position() - tweeny.transforms[k]->position()) > tolerance) same = false;
    }
  }
  same = same && Tweens::ActiveCount() == 0;
  Runtime::EndRun();
  return same;
}

void BM_OursMoveFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (!SameEndPositions(count)) {
    state.SkipWithError("end positions differ between the tween libraries");
    return;
  }
  Runtime::BeginRun(kRun);
  OurMoves ours(count, kLongDuration);
  for (int i = 0; i < 10; ++i) Runtime::Step();
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    Runtime::Step();
    ++frames;
  }
  ReportPerTween(state, frames, count, camp::heap::Allocations() - before);
  Runtime::EndRun();
}
BENCHMARK(BM_OursMoveFrame)->ArgName("tweens")->Arg(3000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_TweenyMoveFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Runtime::BeginRun(kRun);
  TweenyMoves tweeny(count, kLongDuration);
  const long long before = camp::heap::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    tweeny.Step();
    ++frames;
  }
  ReportPerTween(state, frames, count, camp::heap::Allocations() - before);
  Runtime::EndRun();
}
BENCHMARK(BM_TweenyMoveFrame)->ArgName("tweens")->Arg(3000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// An empty frame, to read the per-tween figures against.
void BM_EmptyFrame(benchmark::State& state) {
  Runtime::BeginRun(kRun);
  for (auto _ : state) Runtime::Step();
  Runtime::EndRun();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Kill by target among `active` running tweens: one target with `perTarget` tweens is killed and
// its tweens made again. Flat across `active` when the kill is proportional to the number killed.
void BM_KillByTarget(benchmark::State& state) {
  const int active = static_cast<int>(state.range(0));
  const int perTarget = static_cast<int>(state.range(1));
  Runtime::BeginRun(kRun);
  OurTweens background(active, kLongDuration);
  GameObject* victim = GameObject::Create("Victim");
  float sink = 0;
  auto make = [&] {
    for (int i = 0; i < perTarget; ++i) Tweens::To(victim, [&sink] { return sink; }, [&sink](float x) { sink = x; }, 1, 10);
  };
  make();
  Runtime::Step();
  long long kills = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tweens::Kill(victim));
    make();
    if (++kills % 512 == 0) {
      state.PauseTiming();
      Runtime::Step();  // the lanes drop the killed records and free their slots
      state.ResumeTiming();
    }
  }
  state.counters["ns/killed"] = benchmark::Counter(static_cast<double>(kills) * perTarget,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Runtime::EndRun();
}
BENCHMARK(BM_KillByTarget)->Args({10000, 1})->Args({100000, 1})->Args({10000, 10})->Unit(benchmark::kNanosecond);

// Starting tweens from a warm store: a float tween with a getter, setter, id and completion.
void BM_StartFromWarmStore(benchmark::State& state) {
  Runtime::BeginRun(kRun);
  GameObject* host = GameObject::Create("Host");
  float value = 0;
  int done = 0;
  auto start = [&] {
    Tweens::To(host, [&value] { return value; }, [&value](float x) { value = x; }, 1, 0.01f)
        .SetId("collectTimer")
        .OnComplete([&done] { ++done; });
  };
  for (int i = 0; i < 4096; ++i) start();  // grow the store once
  Runtime::Step();
  Runtime::Step();
  const long long before = camp::heap::Allocations();
  long long started = 0;
  for (auto _ : state) {
    start();
    if (++started % 1024 == 0) {
      state.PauseTiming();
      Runtime::Step();  // they finish and their slots go back to the free list
      state.ResumeTiming();
    }
  }
  state.counters["allocs/tween"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(started);
  Runtime::EndRun();
}
BENCHMARK(BM_StartFromWarmStore)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

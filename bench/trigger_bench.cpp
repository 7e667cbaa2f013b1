// Physics as the camp uses it: a few dozen characters walking among hundreds of trigger volumes
// and a thousand or more static solids. One physics step (sync and trigger detection) with the
// characters moved, and a frame of the characters' moves and nearby overlap queries.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kVolumes = 400;
constexpr int kSolids = 1500;
constexpr int kCharacters = 30;
constexpr float kArea = 120;

void SetBoxSize(BoxCollider& box, const Vector3& size) { box.SetSize(size); }
void SetSphereRadius(SphereCollider& sphere, float radius) { sphere.SetRadius(radius); }
void SetControllerCenter(CharacterController& cc, const Vector3& center) { cc.SetCenter(center); }

struct Camp {
  std::vector<CharacterController*> characters;
  std::vector<Vector3> headings;
  std::mt19937 rng{4242};

  Camp() {
    Runtime::BeginRun();
    std::uniform_real_distribution<float> place(2, kArea - 2), turn(-1, 1);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({kArea / 2, -0.5f, kArea / 2});
    SetBoxSize(*floor->AddComponent<BoxCollider>(), {kArea, 1, kArea});
    for (int i = 0; i < kSolids; ++i) {
      GameObject* go = GameObject::Create("Solid");
      go->transform().SetPosition({place(rng), 0.5f, place(rng)});
      if (i % 2) SetBoxSize(*go->AddComponent<BoxCollider>(), {0.6f, 1, 0.6f});
      else SetSphereRadius(*go->AddComponent<SphereCollider>(), 0.3f);
    }
    for (int i = 0; i < kVolumes; ++i) {
      GameObject* go = GameObject::Create("Volume");
      go->transform().SetPosition({place(rng), 1, place(rng)});
      auto* box = go->AddComponent<BoxCollider>();
      SetBoxSize(*box, {3, 2, 3});
      box->isTrigger = true;
    }
    for (int i = 0; i < kCharacters; ++i) {
      GameObject* go = GameObject::Create("Character");
      go->transform().SetPosition({place(rng), 0, place(rng)});
      auto* cc = go->AddComponent<CharacterController>();
      SetControllerCenter(*cc, {0, 1, 0});
      characters.push_back(cc);
      headings.push_back(math::Normalized(Vector3(turn(rng), 0, turn(rng))));
    }
    for (int i = 0; i < 200; ++i) Frame(nullptr);  // settle and warm the lists
  }
  ~Camp() { Runtime::EndRun(); }

  // Walks every character a frame's step (turning back at the area's edges) and, with `near`,
  // queries the triggers and solids around each.
  void Frame(int* found) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
      CharacterController& cc = *characters[i];
      const Vector3 p = cc.transform().position();
      if (p.x < 2 || p.x > kArea - 2) headings[i].x = -headings[i].x;
      if (p.z < 2 || p.z > kArea - 2) headings[i].z = -headings[i].z;
      cc.Move(headings[i] * 0.08f + Vector3(0, -0.05f, 0));
      if (found) *found += Physics::CheckSphere(cc.transform().position(), 2.0f) ? 1 : 0;
    }
  }
};

// One physics step after the characters moved.
void BM_CampTriggerStep(benchmark::State& state) {
  Camp scene;
  long long steps = 0;
  const long long before = camp::heap::Allocations();
  for (auto _ : state) {
    state.PauseTiming();
    scene.Frame(nullptr);
    state.ResumeTiming();
    Physics::Simulate();
    ++steps;
  }
  state.counters["allocs/step"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_CampTriggerStep)->Unit(benchmark::kMicrosecond);

// A frame of the characters' moves and overlap queries, then the physics step.
void BM_CampPhysicsFrame(benchmark::State& state) {
  Camp scene;
  int found = 0;
  for (auto _ : state) {
    scene.Frame(&found);
    Physics::Simulate();
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CampPhysicsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

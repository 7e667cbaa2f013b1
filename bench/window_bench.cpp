// The window's cost per drawn frame: gathering 2,000 renderers (instances, batches, shadows,
// particles) and the UI on the CPU, and a whole drawn frame in a window (needs a display; under
// Xvfb the rasterising is Mesa's software renderer, so the full frame measures that too). The
// camp level is measured when assets/scenes/camp.scene.json exists.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/window/SceneDrawList.h"
#include "app/window/UiLayout.h"
#include "app/window/WindowSession.h"
#include "engine/core/GameObject.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptableObject.h"

using namespace engine;

namespace {

constexpr int kRenderers = 2000;

// A 50 × 40 field of primitives in eight materials, one in ten see-through, under a parent.
void BuildField() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 30, -25});
  cam->transform().SetEulerAngles({45, 0, 0});
  cam->AddComponent<Camera>();
  const char* meshes[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
  Mesh* mesh[6];
  for (int i = 0; i < 6; ++i) {
    mesh[i] = ScriptableObject::CreateInstance<Mesh>();
    mesh[i]->name = meshes[i];
  }
  Material* mats[8];
  for (int i = 0; i < 8; ++i) {
    mats[i] = ScriptableObject::CreateInstance<Material>();
    mats[i]->color = {0.1f * i, 0.5f, 1 - 0.1f * i, i == 7 ? 0.5f : 1.0f};
  }
  GameObject* level = GameObject::Create("Level");
  for (int i = 0; i < kRenderers; ++i) {
    GameObject* go = GameObject::Create("Prop");
    go->transform().SetParent(&level->transform(), false);
    go->transform().SetLocalPosition({static_cast<float>(i % 50) - 25, 0, static_cast<float>(i / 50)});
    go->AddComponent<MeshFilter>()->sharedMesh = mesh[i % 6];
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[(i / 6) % 8]);
  }
}

void BM_GatherDrawList2000(benchmark::State& state) {
  Runtime::BeginRun();
  BuildField();
  app::window::SceneDrawList list;
  app::window::UiLayout ui;
  for (auto _ : state) {
    list.Gather(540.0f / 960.0f);
    ui.Gather(540, 960, list.camera());
    benchmark::DoNotOptimize(list.instances().data());
  }
  state.counters["renderers"] = static_cast<double>(list.drawnCount());
  Runtime::EndRun();
}
BENCHMARK(BM_GatherDrawList2000)->Unit(benchmark::kMicrosecond);

std::unique_ptr<app::window::WindowSession> OpenWindow(benchmark::State& state) {
  app::window::SessionOptions options;
  options.sound = false;
  std::string error;
  auto session = app::window::WindowSession::Open(options, &error);
  if (!session) state.SkipWithError(("no window: " + error).c_str());
  return session;
}

void BM_DrawFrame2000(benchmark::State& state) {
  auto session = OpenWindow(state);
  if (!session) return;
  Runtime::BeginRun();
  Screen::SetResolution(session->window().width(), session->window().height());
  BuildField();
  for (auto _ : state) session->Redraw();
  Runtime::EndRun();
}
BENCHMARK(BM_DrawFrame2000)->Unit(benchmark::kMillisecond);

// The camp level, drawn as the player sees it after a second of play.
void BM_DrawCampLevel(benchmark::State& state) {
  AssetDatabase::LoadProjectSettings();
  if (!AssetDatabase::Exists("scenes/camp", AssetKind::Scene)) {
    state.SkipWithError("no camp level (assets/scenes/camp.scene.json) yet");
    return;
  }
  auto session = OpenWindow(state);
  if (!session) return;
  Runtime::BeginRun();
  Screen::SetResolution(session->window().width(), session->window().height());
  SceneManager::LoadSceneNow("scenes/camp");
  Runtime::StepSeconds(1);
  app::window::SceneDrawList list;
  for (auto _ : state) session->Redraw();
  list.Gather(static_cast<float>(session->window().width()) / static_cast<float>(session->window().height()));
  state.counters["renderers"] = static_cast<double>(list.drawnCount());
  Runtime::EndRun();
}
BENCHMARK(BM_DrawCampLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

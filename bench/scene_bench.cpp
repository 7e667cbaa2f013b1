// Cost of scene files: loading a 2,000-object scene from disk, and instantiating a loaded prefab.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

class Mover : public Behaviour {
 public:
  float speed = 1;
  Vector3 offset{0};
  Ref<Transform> target;
  SceneEvent<int> onArrive;
  void Arrive(int) {}
  static void Reflect(TypeBuilder<Mover>& t) {
    t.Base<Behaviour>()
        .Field("speed", &Mover::speed)
        .Field("offset", &Mover::offset)
        .Field("target", &Mover::target)
        .Field("onArrive", &Mover::onArrive)
        .Method("Arrive", &Mover::Arrive);
  }
};

class Tag : public Behaviour {
 public:
  int kind = 0;
  static void Reflect(TypeBuilder<Tag>& t) { t.Base<Behaviour>().Field("kind", &Tag::kind); }
};

const bool kRegistered = RegisterType<Mover>("SceneBenchMover") && RegisterType<Tag>("SceneBenchTag");

// One object with a transform and two behaviours; its mover points at `target`.
Json Node(const std::string& name, const std::string& target) {
  return {{"name", name},
          {"position", {1, 0, 2}},
          {"components",
           {{{"type", "SceneBenchMover"},
             {"speed", 2.5},
             {"offset", {0, 1, 0}},
             {"target", {{"ref", target}}},
             {"onArrive", {{{"target", target}, {"method", "Arrive"}}}}},
            {{"type", "SceneBenchTag"}, {"kind", 3}}}}};
}

// A root with `count - 1` children, all pointing at the root ("." inside a prefab).
Json Tree(const std::string& name, int count, const std::string& rootPath) {
  Json root = Node(name, rootPath);
  root["children"] = Json::array();
  for (int i = 1; i < count; ++i) root["children"].push_back(Node("Child" + std::to_string(i), rootPath));
  return root;
}

struct SceneFiles {
  std::string dir = (std::filesystem::temp_directory_path() / "camp_scene_bench").string();
  SceneFiles() {
    std::filesystem::create_directories(dir + "/scenes");
    std::filesystem::create_directories(dir + "/prefabs");
    Write("prefabs/Hut.prefab.json", Tree("Hut", 10, "."));
    // 2,000 objects: 100 trees of 10 written out, 100 instances of a 10-object prefab.
    Json objects = Json::array();
    for (int i = 0; i < 100; ++i) {
      const std::string name = "Tree" + std::to_string(i);
      objects.push_back(Tree(name, 10, name));
      objects.push_back({{"prefab", "prefabs/Hut"},
                         {"name", "Hut" + std::to_string(i)},
                         {"position", {i, 0, 0}},
                         {"overrides", {{"SceneBenchTag", {{"kind", i}}}}}});
    }
    Write("scenes/big.scene.json", {{"name", "big"}, {"objects", objects}});
  }
  ~SceneFiles() { std::filesystem::remove_all(dir); }
  void Write(const std::string& path, const Json& json) const {
    std::FILE* f = std::fopen((dir + "/" + path).c_str(), "wb");
    const std::string text = json.dump(2);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

void BM_LoadSceneFile2000Objects(benchmark::State& state) {
  SceneFiles files;
  const std::string savedRoot = AssetDatabase::root();
  AssetDatabase::SetRoot(files.dir);
  for (auto _ : state) {
    state.PauseTiming();
    Runtime::BeginRun();  // a fresh run: the prefab is read and built again too
    state.ResumeTiming();
    SceneManager::LoadSceneNow("scenes/big");
    state.PauseTiming();
    if (World::Objects().size() != 2000) state.SkipWithError("wrong object count");
    Runtime::EndRun();
    state.ResumeTiming();
  }
  AssetDatabase::SetRoot(savedRoot);
}
BENCHMARK(BM_LoadSceneFile2000Objects)->Unit(benchmark::kMillisecond);

// A prefab of 20 objects with 3 components each (transform and two behaviours), loaded from its
// file, copied with Instantiate (references and event targets remapped into the copy).
void BM_InstantiateLoadedPrefab(benchmark::State& state) {
  Runtime::BeginRun();
  AssetDatabase::AddInline("prefabs/Camp", Tree("Camp", 20, "."));
  GameObject* templ = AssetDatabase::LoadPrefab("prefabs/Camp");
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(Instantiate(*templ));
    if (made.size() == 256) {
      state.PauseTiming();
      for (GameObject* go : made) World::DestroyImmediate(go);
      made.clear();
      state.ResumeTiming();
    }
  }
  Runtime::EndRun();
}
BENCHMARK(BM_InstantiateLoadedPrefab)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

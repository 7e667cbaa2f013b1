#include "engine/scene/SceneManager.h"

#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {

constexpr std::string_view kKeptAlive = "DontDestroyOnLoad";

struct Target {
  std::string path;  // asset path ("scenes/walk")
  int buildIndex = -1;
};

struct SceneState {
  std::string activeName;
  int activeIndex = -1;
  std::optional<Target> pending;
};

SceneState& State() { return Statics::RunState<SceneState>(); }

std::string Stem(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A name from the project's scene list, or an asset path ("scenes/..." when no folder is given).
Target Resolve(std::string_view scene) {
  if (scene.ends_with(".scene.json")) scene.remove_suffix(std::string_view(".scene.json").size());
  const auto& list = ProjectSettings::Current().scenes;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == scene || Stem(list[i]) == scene) return {list[i], static_cast<int>(i)};
  if (scene.find('/') != std::string_view::npos) return {std::string(scene), -1};
  return {"scenes/" + std::string(scene), -1};
}

// Builds the new scene, then destroys the old one's objects, then activates the new roots in
// file order. Throws LoadError before anything old is touched.
void Load(const Json& json, const std::string& file, const std::string& fallbackName, int buildIndex) {
  std::string name = fallbackName;
  if (json.is_object())
    if (auto it = json.find("name"); it != json.end() && it->is_string()) name = it->get<std::string>();
  if (name == kKeptAlive)
    throw LoadError(file + ": name: '" + name + "' is reserved for objects kept alive across loads");

  std::vector<Ref<GameObject>> old;
  for (GameObject* go : World::Objects())
    if (go && !go->transform().parent() && go->sceneName() != kKeptAlive) old.emplace_back(go);

  const int previous = World::activeScene();
  const int scene = World::CreateScene(name);
  World::SetActiveScene(scene);
  std::vector<GameObject*> built;
  try {
    built = SceneLoader::BuildScene(json, file);
  } catch (...) {
    World::SetActiveScene(previous);
    throw;
  }
  std::vector<Ref<GameObject>> roots(built.begin(), built.end());

  // Objects created by the old scene's OnDestroy belong to the old scene, as they would have.
  World::SetActiveScene(previous);
  for (const Ref<GameObject>& r : old)
    if (GameObject* go = r.Get(); go && go->sceneName() != kKeptAlive) World::DestroyImmediate(go);
  World::SetActiveScene(scene);

  SceneState& s = State();
  s.activeName = name;
  s.activeIndex = buildIndex;
  Trace::Write("scene", {{"op", "load"}, {"name", name}});
  // The whole file is built before anything wakes: lookups from the first Awake see every object.
  std::vector<GameObject*> alive;
  for (const Ref<GameObject>& r : roots)
    if (GameObject* go = r.Get()) alive.push_back(go);
  World::Activate(alive);
}

void LoadTarget(const Target& target) {
  const Json json = AssetDatabase::ReadScene(target.path);
  Load(json, AssetDatabase::DisplayName(target.path, AssetKind::Scene), Stem(target.path), target.buildIndex);
}

// Step 1 of the frame: the pending request (taken first, so a load requested by the new
// scene's Awake waits for the next frame).
const bool kHooked = Runtime::AddHook(FramePhase::SceneLoad, 0, [] {
  SceneState& s = State();
  if (!s.pending) return;
  const Target target = std::move(*s.pending);
  s.pending.reset();
  try {
    LoadTarget(target);
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
  }
});

}  // namespace

void SceneManager::LoadScene(std::string_view scene) {
  Target target = Resolve(scene);
  if (!AssetDatabase::Exists(target.path, AssetKind::Scene)) {
    Debug::LogError("Scene '" + std::string(scene) + "' couldn't be loaded: no scene file " +
                    AssetDatabase::DisplayName(target.path, AssetKind::Scene));
    return;
  }
  State().pending = std::move(target);
}

void SceneManager::LoadScene(int buildIndex) {
  const auto& list = ProjectSettings::Current().scenes;
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= list.size()) {
    Debug::LogError("Cannot load scene: invalid scene index " + std::to_string(buildIndex) + " (the project lists " +
                    std::to_string(list.size()) + " scenes)");
    return;
  }
  State().pending = Target{list[static_cast<std::size_t>(buildIndex)], buildIndex};
}

void SceneManager::LoadSceneNow(std::string_view scene) { LoadTarget(Resolve(scene)); }

void SceneManager::LoadSceneJson(const Json& scene, std::string_view displayName) {
  std::string name = Stem(displayName);
  if (name.ends_with(".scene.json")) name.resize(name.size() - std::string_view(".scene.json").size());
  Load(scene, std::string(displayName), name, -1);
}

namespace {

void Check(const Json& json, const std::string& file) {
  if (json.is_object())
    if (auto it = json.find("name"); it != json.end() && it->is_string() && it->get<std::string>() == kKeptAlive)
      throw LoadError(file + ": name: '" + std::string(kKeptAlive) + "' is reserved for objects kept alive across loads");
  // Never activated: destroying them runs no callbacks.
  for (GameObject* root : SceneLoader::BuildScene(json, file)) World::DestroyImmediate(root);
}

}  // namespace

void SceneManager::CheckScene(std::string_view scene) {
  const Target target = Resolve(scene);
  Check(AssetDatabase::ReadScene(target.path), AssetDatabase::DisplayName(target.path, AssetKind::Scene));
}

void SceneManager::CheckSceneJson(const Json& scene, std::string_view displayName) { Check(scene, std::string(displayName)); }

const std::string& SceneManager::GetActiveSceneName() { return State().activeName; }
int SceneManager::GetActiveSceneBuildIndex() { return State().activeIndex; }
bool SceneManager::IsLoadPending() { return State().pending.has_value(); }

}  // namespace engine

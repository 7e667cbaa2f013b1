#include "engine/scene/AssetDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/LoadContext.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/ScriptableObject.h"
#include "engine/scene/Sprite.h"

#ifndef CAMP_DEFAULT_ASSETS
#define CAMP_DEFAULT_ASSETS "assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Inline {
  Json content;
  std::string displayName;
};

// Run state: everything loaded or added during one run.
struct Loaded {
  std::map<std::string, Inline, std::less<>> inlined;
  std::map<std::string, Json, std::less<>> prefabJson;
  std::map<std::string, Ref<GameObject>, std::less<>> prefabs;
  std::set<std::string, std::less<>> loadingPrefabs;
  std::map<std::string, ScriptableObject*, std::less<>> assets;  // by path, includes sprites
  std::vector<std::unique_ptr<ScriptableObject>> owned;          // creation order
};

std::string DefaultRoot() {
  const char* env = std::getenv("CAMP_ASSETS_DIR");
  return env && *env ? std::string(env) : std::string(CAMP_DEFAULT_ASSETS);
}

std::string& Root() {
  static std::string root = DefaultRoot();
  return root;
}

Loaded& State() {
  static Loaded state;
  static const bool registered = Statics::Register([] { State() = Loaded{}; });
  (void)registered;
  return state;
}

// Data assets hear OnDisable at the end of the run, newest first, then go away.
const bool kHooked = Runtime::AddHook(FramePhase::RunEnd, 100, [] {
  Loaded& s = State();
  for (auto it = s.owned.rbegin(); it != s.owned.rend(); ++it) (*it)->OnDisable();
  s.assets.clear();
  s.owned.clear();
});

const std::vector<std::string_view>& Extensions(AssetKind kind) {
  static const std::vector<std::string_view> prefab{".prefab.json"}, asset{".asset.json"}, scene{".scene.json"},
      sprite{".png", ".jpg", ".sprite.json"};
  switch (kind) {
    case AssetKind::Prefab:
      return prefab;
    case AssetKind::Asset:
      return asset;
    case AssetKind::Scene:
      return scene;
    case AssetKind::Sprite:
      return sprite;
  }
  return asset;
}

// "prefabs/Tree.prefab.json" and "prefabs/Tree" name the same asset.
std::string Normalise(std::string_view path, AssetKind kind) {
  for (std::string_view ext : Extensions(kind))
    if (path.ends_with(ext)) path.remove_suffix(ext.size());
  while (path.starts_with("./")) path.remove_prefix(2);
  return std::string(path);
}

// An asset path names a file under the assets folder: no "..", no absolute path, no NUL.
bool StaysInside(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
  for (const auto& part : fs::path(std::string(path)))
    if (part == "..") return false;
  return true;
}

// Existing file of `path` for `kind`, or empty.
std::string FindFile(const std::string& path, AssetKind kind) {
  if (!StaysInside(path)) return {};
  for (std::string_view ext : Extensions(kind)) {
    std::string file = Root() + "/" + path + std::string(ext);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file;
  }
  return {};
}

std::string Stem(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Inline content carries no extension: a "type" makes it a data asset; "objects" or a path under
// scenes/ a scene; anything else is an OBJECT.
AssetKind InlineKind(std::string_view path, const Json& content) {
  if (content.is_object() && content.contains("type")) return AssetKind::Asset;
  if (path.starts_with("scenes/") || (content.is_object() && content.contains("objects"))) return AssetKind::Scene;
  return AssetKind::Prefab;
}

const Inline* FindInline(std::string_view path) {
  const auto& inlined = State().inlined;
  auto it = inlined.find(path);
  return it == inlined.end() ? nullptr : &it->second;
}

// The JSON of a file-backed or inline asset; throws LoadError when missing or invalid.
Json ReadContent(const std::string& path, AssetKind kind) {
  if (const Inline* in = FindInline(path)) return in->content;
  const std::string file = FindFile(path, kind);
  const std::string display = AssetDatabase::DisplayName(path, kind);
  if (!StaysInside(path)) throw LoadError(display + ": refused: an asset path stays inside the assets folder (no '..', no absolute path)");
  if (file.empty()) throw LoadError(display + ": no such file under " + Root());
  return ReadJsonFile(file, display);
}

void ReadSettings(const Json& v, ProjectSettings& out, LoadContext& ctx) {
  if (!v.is_object()) detail::WrongType(ctx, "an object", v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    auto scope = ctx.Enter(it.key());
    const Json& value = it.value();
    const std::string& key = it.key();
    if (key == "productName")
      Codec<std::string>::Read(value, out.productName, ctx);
    else if (key == "version")
      Codec<std::string>::Read(value, out.version, ctx);
    else if (key == "fixedTimeStep") {
      Codec<double>::Read(value, out.fixedTimeStep, ctx);
      if (!(out.fixedTimeStep > 0)) ctx.Fail("the fixed time step must be above 0 seconds");
    } else if (key == "frameRate") {
      Codec<int>::Read(value, out.frameRate, ctx);
      if (out.frameRate <= 0) ctx.Fail("the frame rate must be above 0");
    } else if (key == "tags") {
      Codec<std::vector<std::string>>::Read(value, out.tags, ctx);
    } else if (key == "scenes") {
      Codec<std::vector<std::string>>::Read(value, out.scenes, ctx);
      for (std::string& s : out.scenes) s = Normalise(s, AssetKind::Scene);
    } else if (key == "layers") {
      std::vector<std::string> layers;
      Codec<std::vector<std::string>>::Read(value, layers, ctx);
      if (layers.size() > 32) ctx.Fail("at most 32 layers");
      out.layers = {};
      std::copy(layers.begin(), layers.end(), out.layers.begin());
    } else {
      ctx.Fail("unknown key '" + key +
               "' (expected productName, version, layers, tags, fixedTimeStep, frameRate or scenes)");
    }
  }
}

}  // namespace

void AssetDatabase::SetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Root() = std::move(root);
  Loaded& s = State();
  s.prefabJson.clear();
  s.prefabs.clear();
}

const std::string& AssetDatabase::root() { return Root(); }

void AssetDatabase::LoadProjectSettings() {
  const std::string file = Root() + "/project.json";
  const Json json = ReadJsonFile(file, "project.json");
  ProjectSettings settings;
  LoadContext ctx("project.json");
  ReadSettings(json, settings, ctx);
  ProjectSettings::Current() = std::move(settings);
}

void AssetDatabase::AddInline(std::string path, Json content, std::string displayName) {
  Loaded& s = State();
  std::string key = path;
  for (AssetKind kind : {AssetKind::Prefab, AssetKind::Asset, AssetKind::Scene}) key = Normalise(key, kind);
  if (displayName.empty()) displayName = key + " (inline)";
  // A replaced prefab is read again; templates already copied stay as they are.
  s.prefabJson.erase(key);
  s.prefabs.erase(key);
  s.inlined.insert_or_assign(std::move(key), Inline{std::move(content), std::move(displayName)});
}

std::string AssetDatabase::DisplayName(std::string_view path, AssetKind kind) {
  const std::string key = Normalise(path, kind);
  if (const Inline* in = FindInline(key)) return in->displayName;
  if (kind == AssetKind::Sprite) {
    const std::string file = FindFile(key, kind);
    return file.empty() ? key : key + file.substr(file.find_last_of('/') + 1 + Stem(key).size());
  }
  return key + std::string(Extensions(kind).front());
}

bool AssetDatabase::Exists(std::string_view path, AssetKind kind) {
  const std::string key = Normalise(path, kind);
  if (const Inline* in = FindInline(key)) return InlineKind(key, in->content) == kind;
  return !FindFile(key, kind).empty();
}

const Json& AssetDatabase::PrefabJson(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Prefab);
  auto it = s.prefabJson.find(key);
  if (it == s.prefabJson.end()) it = s.prefabJson.emplace(key, ReadContent(key, AssetKind::Prefab)).first;
  return it->second;
}

GameObject* AssetDatabase::LoadPrefab(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Prefab);
  if (auto it = s.prefabs.find(key); it != s.prefabs.end())
    if (GameObject* cached = it->second.Get()) return cached;
  const std::string display = DisplayName(key, AssetKind::Prefab);
  if (s.loadingPrefabs.count(key))
    throw LoadError(display +
                    ": (top): the prefab uses itself (an instance or a prefab reference) while it is being built");
  const Json& json = PrefabJson(key);
  s.loadingPrefabs.insert(key);
  GameObject* templ = nullptr;
  try {
    templ = SceneLoader::BuildPrefab(json, display, Stem(key));
  } catch (...) {
    s.loadingPrefabs.erase(key);
    throw;
  }
  s.loadingPrefabs.erase(key);
  s.prefabs.insert_or_assign(key, Ref<GameObject>(templ));
  return templ;
}

Object* AssetDatabase::LoadAsset(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Asset);
  if (auto it = s.assets.find(key); it != s.assets.end()) return it->second;
  if (!Exists(key, AssetKind::Asset) && Exists(key, AssetKind::Sprite)) return LoadSprite(key);
  const Json json = ReadContent(key, AssetKind::Asset);
  LoadContext ctx(DisplayName(key, AssetKind::Asset));
  SceneLoader::AllowAssets(ctx);
  std::unique_ptr<ScriptableObject> made = SceneLoader::CreateAsset(json, ctx);
  made->name = Stem(key);
  ScriptableObject* asset = made.get();
  // Listed before its fields are read, so assets that refer to each other find one another.
  s.assets.emplace(key, asset);
  try {
    SceneLoader::ReadAsset(*asset, json, ctx);
  } catch (...) {
    s.assets.erase(key);
    throw;
  }
  Adopt(std::move(made));
  return asset;
}

Sprite* AssetDatabase::LoadSprite(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Sprite);
  if (auto it = s.assets.find(key); it != s.assets.end()) return dynamic_cast<Sprite*>(it->second);
  if (!Exists(key, AssetKind::Sprite)) return nullptr;
  auto sprite = std::make_unique<Sprite>();
  sprite->name = Stem(key);
  sprite->path = key;
  Sprite* raw = sprite.get();
  s.assets.emplace(key, raw);
  Adopt(std::move(sprite));
  return raw;
}

Json AssetDatabase::ReadScene(std::string_view path) {
  return ReadContent(Normalise(path, AssetKind::Scene), AssetKind::Scene);
}

std::vector<std::string> AssetDatabase::List(std::string_view folder, AssetKind kind) {
  std::string base(folder);
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::set<std::string> found;
  std::error_code ec;
  const fs::path dir = fs::path(Root()) / base;
  if (fs::is_directory(dir, ec)) {
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string rel = fs::relative(it->path(), Root(), ec).generic_string();
      for (std::string_view ext : Extensions(kind))
        if (rel.ends_with(ext)) found.insert(rel.substr(0, rel.size() - ext.size()));
    }
  }
  const std::string prefix = base.empty() ? "" : base + "/";
  for (const auto& [key, entry] : State().inlined)
    if (key.starts_with(prefix) && Exists(key, kind)) found.insert(key);
  return {found.begin(), found.end()};
}

ScriptableObject* AssetDatabase::Adopt(std::unique_ptr<ScriptableObject> asset) {
  ScriptableObject* raw = asset.get();
  State().owned.push_back(std::move(asset));
  raw->OnEnable();
  return raw;
}

}  // namespace engine

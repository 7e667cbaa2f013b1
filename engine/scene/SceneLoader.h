#pragma once
// Builds objects from the OBJECT format of scene and prefab files. Everything is built first,
// references are resolved once the whole file exists, and only an accepted file is handed back:
// a refused file throws LoadError ("FILE: JSON.PATH: what was expected") and leaves nothing.
// One load (with the prefabs it builds) may nest objects 64 deep and create 200,000 objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/LoadContext.h"

namespace engine {

class GameObject;
class ScriptableObject;

class SceneLoader {
 public:
  /// Root objects of a scene file {"name", "objects": [...]}, in file order, built in the active
  /// scene but not yet activated (World::Activate them). `file` names the file in messages.
  static std::vector<GameObject*> BuildScene(const Json& scene, const std::string& file);
  /// A prefab template tree (never awake). References are relative to its root ("." is the root).
  /// `defaultName` names the root when the file gives no "name".
  static GameObject* BuildPrefab(const Json& object, const std::string& file, const std::string& defaultName);
  /// A fresh instance of a data asset's "type" (not yet filled).
  static std::unique_ptr<ScriptableObject> CreateAsset(const Json& asset, LoadContext& ctx);
  /// Reads a data asset's fields (every key but "type"), checks it and resolves its references.
  static void ReadAsset(ScriptableObject& asset, const Json& json, LoadContext& ctx);
  /// Lets a context load prefabs and data assets; a missing one fails at the current JSON path.
  static void AllowAssets(LoadContext& ctx);
};

}  // namespace engine

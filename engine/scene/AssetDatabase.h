#pragma once
// The files under assets/: project settings, prefab templates, shared data assets and resources.
// Paths are relative to the assets folder and have no extension ("prefabs/Tree", "data/OnLoad",
// "scenes/walk"). Prefab templates and data assets are loaded once per run and shared; they
// survive scene loads.
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Json.h"

namespace engine {

class GameObject;
class Object;

class AssetDatabase {
 public:
  /// The assets folder (default: compiled-in source folder, or $CAMP_ASSETS_DIR).
  static void SetRoot(std::string root);
  static const std::string& root();
  /// Reads assets/project.json into ProjectSettings::Current(); throws LoadError when refused.
  static void LoadProjectSettings();
  /// Adds or replaces a file's content for this run only ("prefabs/Coin" → OBJECT JSON).
  static void AddInline(std::string path, Json content);

  /// Prefab template ("prefabs/Tree"); throws LoadError naming the file and JSON path.
  static GameObject* LoadPrefab(std::string_view path);
  /// Shared data asset ("data/OnLoad"); throws LoadError naming the file and JSON path.
  static Object* LoadAsset(std::string_view path);
  /// Raw JSON of a scene ("scenes/walk"); throws LoadError when missing or invalid.
  static Json ReadScene(std::string_view path);
};

}  // namespace engine

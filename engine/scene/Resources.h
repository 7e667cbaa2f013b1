#pragma once
// Assets the game loads by path at run time, stored under assets/resources/: prefabs
// ("UI/AlertPrefab"), data assets ("GameSettings"), sprites ("Sprites/coin") and sprite sheets
// ("Sprites/coins", a .sheet.json; its frames by SpriteSheet::Frame). What is returned
// is shared and owned by the run (valid until it ends); copy prefabs with Instantiate.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/ScriptableObject.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteSheet.h"

namespace engine {

class Resources {
 public:
  /// The resource at `path` of kind T (a GameObject or component of a prefab, a data asset type,
  /// Sprite), or null when there is none. A refused file is logged and gives null.
  template <class T>
  static T* Load(std::string_view path) {
    return Pick<T>(std::string(path));
  }
  /// Every resource of kind T under `folder` (subfolders included), in stored order: sorted paths.
  template <class T>
  static std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (AssetKind kind : KindsOf<T>())
      for (const std::string& path : AssetDatabase::List(Path(folder), kind))
        if (T* found = Pick<T>(path.substr(kPrefix.size()), kind)) out.push_back(found);
    return out;
  }

 private:
  static constexpr std::string_view kPrefix = "resources/";
  static std::string Path(std::string_view path) { return std::string(kPrefix) + std::string(path); }
  /// Null when missing or refused (logged).
  static GameObject* LoadPrefab(std::string_view path);
  static Object* LoadAsset(std::string_view path);
  static Sprite* LoadSprite(std::string_view path);
  static SpriteSheet* LoadSpriteSheet(std::string_view path);

  template <class T>
  static std::vector<AssetKind> KindsOf() {
    if constexpr (std::is_same_v<T, Sprite>)
      return {AssetKind::Sprite};
    else if constexpr (std::is_same_v<T, SpriteSheet>)
      return {AssetKind::SpriteSheet};
    else if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>)
      return {AssetKind::Prefab};
    else if constexpr (std::is_base_of_v<ScriptableObject, T>)
      return {AssetKind::Asset};
    else
      return {AssetKind::Asset, AssetKind::Prefab, AssetKind::Sprite, AssetKind::SpriteSheet};
  }

  template <class T>
  static T* Pick(const std::string& path, AssetKind kind) {
    if (kind == AssetKind::Sprite) {
      if constexpr (std::is_base_of_v<T, Sprite>) return LoadSprite(path);
      return nullptr;
    }
    if (kind == AssetKind::SpriteSheet) {
      if constexpr (std::is_base_of_v<T, SpriteSheet>) return LoadSpriteSheet(path);
      return nullptr;
    }
    if (kind == AssetKind::Prefab) {
      GameObject* go = LoadPrefab(path);
      if (!go) return nullptr;
      if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>)
        return go;
      else if constexpr (std::is_base_of_v<Component, T>)
        return go->GetComponent<T>();
      else
        return nullptr;
    }
    return dynamic_cast<T*>(LoadAsset(path));
  }

  template <class T>
  static T* Pick(const std::string& path) {
    for (AssetKind kind : KindsOf<T>())
      if (AssetDatabase::Exists(Path(path), kind)) return Pick<T>(path, kind);
    return nullptr;
  }
};

}  // namespace engine

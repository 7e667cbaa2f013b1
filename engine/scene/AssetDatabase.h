#pragma once
// The files under assets/: project settings, prefab templates, shared data assets and resources.
// Paths are relative to the assets folder and have no extension ("prefabs/Tree", "data/OnLoad",
// "scenes/walk"); the kind of asset adds it (.prefab.json, .asset.json, .scene.json, .png, .jpg
// or .sprite.json for sprites, .sheet.json for sprite sheets). Prefab templates and data assets are loaded once per run and
// shared; they survive scene loads and go away at the end of the run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

class GameObject;
class Object;
class ScriptableObject;
class Sprite;
class SpriteSheet;

enum class AssetKind { Prefab, Asset, Scene, Sprite, SpriteSheet };

class AssetDatabase {
 public:
  /// The assets folder (default: $CAMP_ASSETS_DIR, else the source tree's assets/). Kept across
  /// runs; changing it drops everything cached.
  static void SetRoot(std::string root);
  static const std::string& root();
  /// Reads assets/project.json into ProjectSettings::Current() (missing keys keep their defaults);
  /// throws LoadError when the file is missing or refused. Call before Runtime::BeginRun.
  static void LoadProjectSettings();
  /// Adds or replaces a file's content for this run only ("prefabs/Coin" → OBJECT JSON); call
  /// after Runtime::BeginRun. `displayName` names it in messages (default "PATH (inline)").
  static void AddInline(std::string path, Json content, std::string displayName = {});
  /// Checks every inline prefab and data asset of this run now, also those nothing refers to:
  /// prefabs are built (as templates, no lifecycle), data assets must name a data asset type.
  /// Throws LoadError naming the inline asset and the JSON path.
  static void CheckInline();
  /// True while the prefab at `path` is being built (a reference to it now would contain itself).
  static bool IsPrefabBeingBuilt(std::string_view path);

  /// Prefab template ("prefabs/Tree"), never awake; copy it with Instantiate. Throws LoadError
  /// naming the file and JSON path. Owned by the run; valid until it ends.
  static GameObject* LoadPrefab(std::string_view path);
  /// Shared data asset ("data/OnLoad"), or a sprite when only an image of that path exists.
  /// Throws LoadError naming the file and JSON path. Owned by the run; valid until it ends.
  static Object* LoadAsset(std::string_view path);
  /// Shared sprite named after the file stem, sized from the image's header (a .sprite.json gives
  /// "width", "height" and "pixelsPerUnit" itself); null when no image or .sprite.json has that
  /// path. An image whose header cannot be read logs a warning and gives a 0 × 0 sprite; a
  /// refused .sprite.json throws LoadError naming the file and JSON path.
  static Sprite* LoadSprite(std::string_view path);
  /// Shared sprite sheet (NAME.sheet.json, see SpriteSheet.h); null when there is none. Throws
  /// LoadError naming the file and JSON path when refused.
  static SpriteSheet* LoadSpriteSheet(std::string_view path);
  /// Raw JSON of a scene ("scenes/walk"); throws LoadError when missing or invalid.
  static Json ReadScene(std::string_view path);

  /// Parsed OBJECT of a prefab file (cached for the run); throws LoadError.
  static const Json& PrefabJson(std::string_view path);
  /// True when a file (or inline content) of that kind exists at `path`.
  static bool Exists(std::string_view path, AssetKind kind);
  /// How messages name the file of `path` ("prefabs/Tree.prefab.json").
  static std::string DisplayName(std::string_view path, AssetKind kind);
  /// Paths of every asset of `kind` under `folder` (subfolders included), sorted by path.
  static std::vector<std::string> List(std::string_view folder, AssetKind kind);

  /// Takes ownership of a data asset until the end of the run and calls its OnEnable.
  static ScriptableObject* Adopt(std::unique_ptr<ScriptableObject> asset);
};

}  // namespace engine

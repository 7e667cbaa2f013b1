/*
 * Forwards resource loads to AssetDatabase with the resources/ prefix added, and turns a LoadError
 * into a logged message and a null result.
 */
#include "engine/scene/Resources.h"

#include "engine/core/Log.h"

namespace engine {

GameObject* Resources::LoadPrefab(std::string_view path) {
  try {
    return AssetDatabase::LoadPrefab(Path(path));
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

Object* Resources::LoadAsset(std::string_view path) {
  try {
    return AssetDatabase::LoadAsset(Path(path));
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

Sprite* Resources::LoadSprite(std::string_view path) {
  try {
    // A path without a sprite gives null and logs no error; a refused .sprite.json ends up in the
    // catch.
    return AssetDatabase::LoadSprite(Path(path));
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

SpriteSheet* Resources::LoadSpriteSheet(std::string_view path) {
  try {
    return AssetDatabase::LoadSpriteSheet(Path(path));
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

}  // namespace engine

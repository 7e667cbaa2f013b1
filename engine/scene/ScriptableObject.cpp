/*
 * Hands adopted assets to the asset database and registers ScriptableObject and Sprite, with
 * Sprite's fields, under their type names.
 */
#include "engine/scene/ScriptableObject.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Sprite.h"

namespace engine {

ScriptableObject* ScriptableObject::Adopt(std::unique_ptr<ScriptableObject> asset) {
  return AssetDatabase::Adopt(std::move(asset));
}

void ScriptableObject::Reflect(TypeBuilder<ScriptableObject>& t) { t.Base<Object>(); }

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.Base<ScriptableObject>()
      .Field("path", &Sprite::path)
      .Field("x", &Sprite::x)
      .Field("y", &Sprite::y)
      .Field("width", &Sprite::width)
      .Field("height", &Sprite::height)
      .Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

namespace {
// Runs at static initialisation; && registers the base first and skips Sprite if that returns
// false.
const bool kRegistered = RegisterType<ScriptableObject>("ScriptableObject") && RegisterType<Sprite>("Sprite");
}  // namespace

}  // namespace engine

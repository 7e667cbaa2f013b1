// The scene loader: a scene file, or {"assetsInline": {...}, "scene": {...}} to bring prefabs,
// data assets and animator controllers of its own; an accepted scene runs a few frames.
#include "engine/anim/AnimatorController.h"
#include "engine/core/Json.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  camp::fuzz::Quiet();
  engine::Json doc;
  try {
    doc = engine::ParseJson(camp::fuzz::Text(data, size), "fuzz.scene.json");
  } catch (const engine::LoadError&) {
    return 0;
  }
  engine::Runtime::BeginRun();
  try {
    const engine::Json* scene = &doc;
    if (doc.is_object() && doc.contains("scene")) {
      scene = &doc["scene"];
      if (auto inl = doc.find("assetsInline"); inl != doc.end() && inl->is_object())
        for (auto it = inl->begin(); it != inl->end(); ++it) {
          if (it.key().starts_with("anim/"))
            engine::AnimatorController::AddInline(it.key(), it.value());
          else
            engine::AssetDatabase::AddInline(it.key(), it.value());
        }
    }
    engine::SceneManager::LoadSceneJson(*scene, "fuzz.scene.json");
    for (int i = 0; i < 3; ++i) engine::Runtime::Step();
  } catch (const engine::LoadError&) {
  }
  engine::Runtime::EndRun();
  return 0;
}

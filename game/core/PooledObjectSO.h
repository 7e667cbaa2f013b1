#pragma once
// A pooled template as a data asset; its name is the key of its by-asset pool.
#include "engine/core/Ref.h"
#include "engine/scene/ScriptableObject.h"
#include "game/core/PooledObject.h"

namespace game {

class PooledObjectSO : public engine::ScriptableObject {
 public:
  /// The template (a prefab's PooledObject); "template" in files.
  engine::Ref<PooledObject> template_;

  static void Reflect(engine::TypeBuilder<PooledObjectSO>& t);
};

}  // namespace game

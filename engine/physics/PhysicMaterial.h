#pragma once
// Surface setting of a collider (friction and bounce). Stored only: nothing is simulated that
// would use it. A data asset ({"type": "PhysicMaterial", ...}), or ScriptableObject::CreateInstance.
#include "engine/scene/ScriptableObject.h"

namespace engine {

template <class C>
class TypeBuilder;

/// How two surfaces' values combine.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

class PhysicMaterial : public ScriptableObject {
 public:
  /// 0 (ice) … 1 (rubber) and above.
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  /// 0 (no bounce) … 1 (no energy lost).
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  static void Reflect(TypeBuilder<PhysicMaterial>& t);
};

}  // namespace engine

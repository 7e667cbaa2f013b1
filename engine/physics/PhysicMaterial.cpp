/*
 * Describes the material's five fields to the reflection system, and registers the combine enum
 * and the type itself by name during static initialisation.
 */
#include "engine/physics/PhysicMaterial.h"

#include "engine/reflect/Reflect.h"

namespace engine {

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& t) {
  t.Base<ScriptableObject>()
      .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
      .Field("staticFriction", &PhysicMaterial::staticFriction)
      .Field("bounciness", &PhysicMaterial::bounciness)
      .Field("frictionCombine", &PhysicMaterial::frictionCombine)
      .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

namespace {
// The operands of && run left to right, so the enum is registered before the type whose fields use
// it, and the type only if the enum's registration returned true.
const bool kRegistered = RegisterEnum<PhysicMaterialCombine>("PhysicMaterialCombine",
                                                             {{"Average", PhysicMaterialCombine::Average},
                                                              {"Minimum", PhysicMaterialCombine::Minimum},
                                                              {"Multiply", PhysicMaterialCombine::Multiply},
                                                              {"Maximum", PhysicMaterialCombine::Maximum}}) &&
                         RegisterType<PhysicMaterial>("PhysicMaterial");
}  // namespace

}  // namespace engine

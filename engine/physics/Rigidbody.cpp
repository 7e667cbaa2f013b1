/*
 * Tells the physics world when a body joins or leaves an object, and registers its stored fields
 * for reflection.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

namespace engine {

// False means a Rigidbody, not a CharacterController; this +1 pairs with the -1 on detach.
void Rigidbody::OnAttached() { PhysicsWorld::BodyChanged(gameObject(), false, +1); }
void Rigidbody::OnDetached() { PhysicsWorld::BodyChanged(gameObject(), false, -1); }

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Base<Component>()
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("mass", &Rigidbody::mass);
}

namespace {
const bool kRegistered = RegisterType<Rigidbody>("Rigidbody");
}  // namespace

}  // namespace engine

#pragma once
// Switches a character between its animated body (the animator running, one root collider on a
// non-kinematic root body, the limbs' colliders off and their bodies kinematic) and its physical
// body (the reverse). A character starts animated. Needs a collider and a rigid body on its own
// object (logged once at creation when either is missing; the limbs still switch).
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
template <class C>
class TypeBuilder;
}

namespace game {

class Ragdoll : public engine::Behaviour {
 public:
  /// Collects the animator and the colliders and bodies of the object and its active children,
  /// then switches to the animated body.
  void Awake() override;
  /// true: the physical body; false: the animated one.
  void ToggleRagdoll(bool state);

  static void Reflect(engine::TypeBuilder<Ragdoll>& t);

 private:
  engine::Ref<engine::Animator> _anim;
  std::vector<engine::Ref<engine::Collider>> _cols;
  std::vector<engine::Ref<engine::Rigidbody>> _rb;
};

}  // namespace game

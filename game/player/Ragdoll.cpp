/*
 * Moves a character between animator and physics control by switching its colliders, bodies and
 * animator together. Awake gathers the parts once and ToggleRagdoll works from those lists, so
 * limbs added later are not switched, and references that have become null are skipped.
 */
#include "game/player/Ragdoll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<Ragdoll>("Ragdoll");
}

void Ragdoll::Awake() {
  _anim = GetComponentInChildren<engine::Animator>();
  _cols.clear();
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) _cols.emplace_back(c);
  _rb.clear();
  for (engine::Rigidbody* b : GetComponentsInChildren<engine::Rigidbody>()) _rb.emplace_back(b);
  if (!GetComponent<engine::Collider>() || !GetComponent<engine::Rigidbody>())
    engine::Debug::LogError("Ragdoll '" + transform().GetPath() + "' needs a collider and a rigid body on its own object");
  // Has to follow the gathering: with empty lists the limbs would keep whatever state the scene
  // gave them.
  ToggleRagdoll(false);
}

void Ragdoll::ToggleRagdoll(bool state) {
  // The root's own collider and body are in the lists too: the last step overrides the loops on them.
  for (const engine::Ref<engine::Collider>& c : _cols)
    if (engine::Collider* collider = c.Get()) collider->SetEnabled(state);
  // With state true the loop has just enabled this collider and this line turns it off, leaving
  // the limbs to collide; with false it is the other way round. Only the one collider GetComponent
  // returns is overridden, so a second one on the root follows the limbs.
  if (engine::Collider* own = GetComponent<engine::Collider>()) own->SetEnabled(!state);
  for (const engine::Ref<engine::Rigidbody>& b : _rb)
    if (engine::Rigidbody* body = b.Get()) body->isKinematic = !state;
  // Opposite sign to the loop: when the limbs are released to physics the root body becomes
  // kinematic, and when they are held it is released.
  if (engine::Rigidbody* own = GetComponent<engine::Rigidbody>()) own->isKinematic = state;
  if (engine::Animator* anim = _anim.Get()) anim->SetEnabled(!state);
}

void Ragdoll::Reflect(engine::TypeBuilder<Ragdoll>& t) {
  t.Base<engine::Behaviour>()
      .RuntimeField("_anim", &Ragdoll::_anim)
      .RuntimeField("_cols", &Ragdoll::_cols)
      .RuntimeField("_rb", &Ragdoll::_rb)
      .Method("ToggleRagdoll", &Ragdoll::ToggleRagdoll);
}

}  // namespace game

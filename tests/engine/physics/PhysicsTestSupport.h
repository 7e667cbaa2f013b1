/*
 * Spawn names an object, sets its layer and position and only then adds the component, so a
 * collider joins an object already in place. Box and Sphere build on it and shape the returned
 * collider afterwards.
 */
#pragma once
// Small builders for physics tests: objects with one collider at a pose.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace camp::test {

template <class C>
C* Spawn(const std::string& name, const engine::Vector3& position, int layer = 0) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->layer = layer;
  go->transform().SetPosition(position);
  return go->AddComponent<C>();
}

inline engine::BoxCollider* Box(const std::string& name, const engine::Vector3& position, const engine::Vector3& size,
                                int layer = 0) {
  auto* box = Spawn<engine::BoxCollider>(name, position, layer);
  // Full extents, not half: a height of 1 centred at y = -0.5 has its top at y = 0.
  box->SetSize(size);
  return box;
}

inline engine::SphereCollider* Sphere(const std::string& name, const engine::Vector3& position, float radius,
                                      int layer = 0) {
  auto* sphere = Spawn<engine::SphereCollider>(name, position, layer);
  sphere->SetRadius(radius);
  return sphere;
}

}  // namespace camp::test

/*
 * Creates objects, switches them on and off, adds components and finds objects, leaving the
 * lifecycle work to World. Each AddComponent overload ends in the one taking a unique_ptr: a name
 * is resolved to a TypeInfo, the TypeInfo creates the instance, and the last step stores and
 * attaches it. The searches walk World's object list in order and return active objects only.
 */
#include "engine/core/GameObject.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

GameObject* GameObject::Create(std::string name) {
  GameObject* go = World::CreateObject(std::move(name));
  World::Activate(*go);
  return go;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (Transform* parent = _transform->parent()) parent->ChildrenChanged();
  World::OnHierarchyActiveChanged(*this);
}

const std::string& GameObject::sceneName() const { return World::SceneName(_scene); }

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) {
    Debug::LogError("AddComponent: " + TypeRegistry::UnknownType(typeName, "component type"));
    return nullptr;
  }
  if (!type->isComponent) {
    Debug::LogError("AddComponent: '" + std::string(typeName) + "' is not a component type");
    return nullptr;
  }
  return AddComponent(*type);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create || !type.isComponent) {
    Debug::LogError("AddComponent: cannot create a component of type '" + type.name + "'");
    return nullptr;
  }
  std::unique_ptr<Object> created = type.create();
  // The static_cast relies on the isComponent test above; release hands the sole ownership to the
  // new pointer.
  return AddComponent(std::unique_ptr<Component>(static_cast<Component*>(created.release())));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  // Companions first, so the new component finds them in its Awake.
  if (const TypeInfo* type = component->GetType()) {
    // Each missing companion goes through AddComponent itself, so its own companions come before
    // it in the list. Unregistered ones are skipped.
    for (std::type_index companion : type->companions) {
      const TypeInfo* ct = TypeRegistry::Find(companion);
      if (!ct) continue;
      bool present = false;
      for (const auto& c : _components) present = present || ct->cast(c.get()) != nullptr;
      if (!present) AddComponent(*ct);
    }
  }
  Component* raw = component.get();
  // The owner must be set before World sees the component, since gameObject() dereferences this
  // pointer.
  raw->_gameObject = this;
  _components.push_back(std::move(component));
  if (!_template) World::ListComponent(*raw);
  if (Transform* parent = _transform->parent()) parent->ChildrenChanged();
  // Until World::Activate has taken the object in, a component is only stored here.
  if (_live) World::AttachComponent(*this, *raw);
  return raw;
}

GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    const std::size_t slash = name.find('/');
    const std::string_view rootName = name.substr(0, slash);
    for (GameObject* go : World::Objects()) {
      // For "A/B/C" the root must be named "A" and "B/C" is looked up below it. If that fails or
      // the result is inactive, later roots of the same name are tried.
      if (!go || go->transform().parent() || go->name != rootName) continue;
      Transform* t = go->transform().Find(name.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* go : World::Objects())
    if (go && go->activeInHierarchy() && go->name == name) return go;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  for (GameObject* go : World::Objects())
    if (go && go->activeInHierarchy() && go->tag == t) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
  std::vector<GameObject*> out;
  for (GameObject* go : World::Objects())
    if (go && go->activeInHierarchy() && go->tag == t) out.push_back(go);
  return out;
}

}  // namespace engine
